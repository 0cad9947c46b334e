/*
 * Exercises the configuration parser directly with inline JSON, then the installed configuration
 * service through a container. The parser tests hand text to Parse and inspect order, links,
 * defaults, equality and lifetime of the result, while a table of bad inputs pins the problem text
 * of each refusal. The container tests replace the web service with a fake whose answer is only
 * queued, so a test has to call Answer or Fail and then step the frame loop before a result can
 * show. The last test runs the same path with the real web service and a file in a temporary
 * assets folder.
 */
#include "data/catalogue/game_configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/gameplay/startup_signals.h"
#include "data/catalogue/game_configuration_installer.h"
#include "data/catalogue/game_configuration_json.h"
#include "framework/di_container_extensions.h"
#include "framework/web_request_services.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/json/json_fields.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records standing in for a game's: one of each member kind, the level's nested one level deeper.
struct Shape {
    std::int32_t Faces = 0;
    bool operator==(const Shape&) const = default;
};
// Stays in the namespace of Shape so that argument-dependent lookup can find it from the templates
// that read records. The same holds for the other from_json overloads here.
void from_json(const nlohmann::json& json, Shape& shape) {
    json::ReadMember(json, "faces", shape.Faces, json::Optional);
}

struct TestLevelData {
    std::string Sculpture;
    bool Textured = false;
    Shape Form;
    bool operator==(const TestLevelData&) const = default;
};
void from_json(const nlohmann::json& json, TestLevelData& level) {
    // NullAsDefault on sculpture and form is what lets the record {"sculpture":null,"form":null}
    // compare equal to TestLevelData{} in the member test.
    json::ReadMember(json, "sculpture", level.Sculpture, json::NullAsDefault);
    json::ReadMember(json, "textured", level.Textured, json::Optional);
    json::ReadMember(json, "form", level.Form, json::NullAsDefault);
}

struct TestCategoryData {
    std::int32_t Order = 0;
    bool operator==(const TestCategoryData&) const = default;
};
void from_json(const nlohmann::json& json, TestCategoryData& category) {
    // The JSON key differs from the field name: {"do":4} sets Order to 4, and an error names the
    // key, as in categories[0].data.do.
    json::ReadMember(json, "do", category.Order, json::Optional);
}

using Configuration = data::IGameConfiguration<TestLevelData, TestCategoryData>;
using ConfigurationPtr = std::shared_ptr<Configuration>;
using Current = data::CurrentGameConfiguration<TestLevelData, TestCategoryData>;

// Only a label for the parser tests: Parse takes its text as an argument and opens no file. The
// refusal tests expect this same path back from the exception.
constexpr const char* kFile = "assets/Configuration/gameConfiguration.json";

// Fixes the two record types and the file name, so a test supplies nothing but JSON. A refusal
// leaves here as GameConfigurationException.
ConfigurationPtr Parse(const std::string& text) {
    return data::ParseGameConfiguration<TestLevelData, TestCategoryData>(text, kFile);
}

// Keeps the order of the list, so ElementsAre on the result checks the order of the levels as well
// as their ids.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<data::ILevelConfiguration<TestLevelData>>>& levels) {
    std::vector<std::string> ids;
    for (const auto& level : levels)
        ids.push_back(level->Id());
    return ids;
}

// Collects keys in iteration order, for level and category dictionaries alike. Comparing the
// result with ElementsAre therefore tests that the dictionary itself iterates in file order.
template <class Dictionary>
std::vector<std::string> Keys(const Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary)
        keys.push_back(key);
    return keys;
}

TEST(DataCatalogueParse, CategoriesFormARingInFileOrder) {
    // The id "3" comes last on purpose of the check: a dictionary sorted by key would iterate 3,
    // A, B and fail the order expectation below.
    const auto configuration = Parse(R"({"version":"7",
        "categories":[{"id":"A","softCurrencyCost":0},{"id":"B","softCurrencyCost":150},{"id":"3"}],
        "levels":[{"id":"L1","cid":"A"}]})");
    const auto& categories = configuration->CategoryConfigurations();
    EXPECT_EQ(configuration->Version(), "7");
    EXPECT_THAT(Keys(categories), ElementsAre("A", "B", "3"));

    const auto a = categories.at("A");
    const auto b = categories.at("B");
    const auto c = categories.at("3");
    // Index counts from 1, unlike the positions in problem texts, where the first category is
    // categories[0].
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_EQ(c->Index(), 3);
    EXPECT_EQ(b->SoftCurrencyCost(), 150);
    // These compare pointers, so a neighbour has to be the very object held in the dictionary, not
    // an equal copy of it.
    EXPECT_EQ(a->NextCategory(), b);
    EXPECT_EQ(b->NextCategory(), c);
    // The ring closes at the ends: the category after the last is the first, and the one before
    // the first is the last.
    EXPECT_EQ(c->NextCategory(), a);
    EXPECT_EQ(a->PreviousCategory(), c);
    EXPECT_EQ(b->PreviousCategory(), a);
    EXPECT_EQ(c->PreviousCategory(), b);
    EXPECT_EQ(c->LocalizationKeyName(), "Category_3_Name");
    EXPECT_EQ(a->LocalizationKeyName(), "Category_A_Name");
}

TEST(DataCatalogueParse, ASingleCategoryAndASingleLevelLinkToThemselves) {
    // A level may have the id of a category: they are looked up apart.
    const auto configuration = Parse(R"({"categories":[{"id":"A"}],"levels":[{"id":"A","cid":"A"}]})");
    const auto category = configuration->CategoryConfigurations().at("A");
    const auto level = configuration->LevelConfigurations().at("A");
    // In a ring of one, both neighbours are the entry itself rather than null, so code that walks
    // the ring needs no special case for a single entry.
    EXPECT_EQ(category->NextCategory(), category);
    EXPECT_EQ(category->PreviousCategory(), category);
    EXPECT_EQ(level->NextLevel(), level);
    // The text has no version member, and its absence reads as an empty text instead of a refusal.
    EXPECT_EQ(configuration->Version(), "");
}

TEST(DataCatalogueParse, LevelsFollowTheFileOrderAcrossCategories) {
    // L2 belongs to A and sits between two levels of B. A chain built per category would go from
    // L1 straight to L3, whereas the file order requires L1, L2, L3.
    const auto configuration = Parse(R"({"categories":[{"id":"A"},{"id":"B"}],
        "levels":[{"id":"L1","cid":"B"},{"id":"L2","cid":"A"},{"id":"L3","cid":"B"}]})");
    const auto& levels = configuration->LevelConfigurations();
    EXPECT_THAT(Keys(levels), ElementsAre("L1", "L2", "L3"));
    const auto l1 = levels.at("L1");
    const auto l2 = levels.at("L2");
    const auto l3 = levels.at("L3");
    // LevelIndex counts from 1 over the whole file, not within a category: L3 has index 3 although
    // it is only the second level of B.
    EXPECT_EQ(l1->LevelIndex(), 1);
    EXPECT_EQ(l2->LevelIndex(), 2);
    EXPECT_EQ(l3->LevelIndex(), 3);
    EXPECT_EQ(l1->NextLevel(), l2);
    EXPECT_EQ(l2->NextLevel(), l3);
    EXPECT_EQ(l3->NextLevel(), l1);
    // Each category lists its own levels, still in file order, with the levels of the other
    // category left out.
    EXPECT_THAT(Ids(configuration->CategoryConfigurations().at("B")->Levels()), ElementsAre("L1", "L3"));
    EXPECT_THAT(Ids(configuration->CategoryConfigurations().at("A")->Levels()), ElementsAre("L2"));
    // The list of a category shares its level objects with the level dictionary, which this
    // pointer comparison checks.
    EXPECT_EQ(configuration->CategoryConfigurations().at("B")->Levels()[1], l3);
}

TEST(DataCatalogueParse, ReadsEveryMemberAndLeavesAbsentOnesEmpty) {
    // The members "unknown" and "extra" have no reader and must not cause a refusal. The face
    // count is written 3.0 to show that a whole number in floating-point form is accepted as 3.
    const auto configuration = Parse(R"({"version":"2","unknown":[1,2],
        "categories":[{"id":"A","softCurrencyCost":-5,"data":{"do":4,"extra":"x"}},{"id":"B"}],
        "levels":[
          {"id":"full","cid":"A","rad":true,"rcl":12,"premium":true,
           "data":{"sculpture":"vase.obj","textured":true,"form":{"faces":3.0}}},
          {"id":"bare","cid":"B","data":null},
          {"id":"nulls","cid":"B","data":{"sculpture":null,"form":null}}]})");
    const auto full = configuration->LevelConfigurations().at("full");
    EXPECT_EQ(full->Id(), "full");
    EXPECT_EQ(full->CategoryId(), "A");
    EXPECT_TRUE(full->RequireAdDisplay());
    EXPECT_EQ(full->RequiredCompletedLevels(), 12);
    EXPECT_TRUE(full->Premium());
    EXPECT_EQ(full->LevelConfigData(), (TestLevelData{"vase.obj", true, Shape{3}}));

    // Two routes to the same empty record: "bare" has a null data member, while "nulls" has an
    // object whose own members are null. Both also omit rad, rcl and premium, which must then read
    // as false, 0 and false.
    for (const char* id : {"bare", "nulls"}) {
        const auto level = configuration->LevelConfigurations().at(id);
        EXPECT_FALSE(level->RequireAdDisplay()) << id;
        EXPECT_EQ(level->RequiredCompletedLevels(), 0) << id;
        EXPECT_FALSE(level->Premium()) << id;
        EXPECT_EQ(level->LevelConfigData(), TestLevelData{}) << id;
    }
    // A negative cost is kept as written: the parser neither clamps nor refuses it.
    EXPECT_EQ(configuration->CategoryConfigurations().at("A")->SoftCurrencyCost(), -5);
    EXPECT_EQ(configuration->CategoryConfigurations().at("A")->CategoryConfigData().Order, 4);
    EXPECT_EQ(configuration->CategoryConfigurations().at("B")->SoftCurrencyCost(), 0);
    EXPECT_EQ(configuration->CategoryConfigurations().at("B")->CategoryConfigData(), TestCategoryData{});
}

TEST(DataCatalogueParse, IntegersAtTheEdgesOfTheirRangeAreKept) {
    // The first two numbers are the exact limits of a 32-bit integer. The third, -1e3, is a
    // floating-point literal in JSON but has the whole value -1000, so it is accepted too.
    const auto configuration = Parse(R"({"categories":[{"id":"A","softCurrencyCost":-2147483648}],
        "levels":[{"id":"L1","cid":"A","rcl":2147483647},{"id":"L2","cid":"A","rcl":-1e3}]})");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would give a wider type.
    EXPECT_EQ(configuration->CategoryConfigurations().at("A")->SoftCurrencyCost(), -2147483647 - 1);
    EXPECT_EQ(configuration->LevelConfigurations().at("L1")->RequiredCompletedLevels(), 2147483647);
    EXPECT_EQ(configuration->LevelConfigurations().at("L2")->RequiredCompletedLevels(), -1000);
}

TEST(DataCatalogueParse, LevelsAndCategoriesAreEqualByIdOnly) {
    // The two catalogues differ in rcl (1 against absent) and in cost (absent against 9) but share
    // their ids, so their entries must still be equal. The third differs only in letter case,
    // which is enough to make its entries unequal.
    const auto one = Parse(R"({"categories":[{"id":"A"}],"levels":[{"id":"L","cid":"A","rcl":1}]})");
    const auto other = Parse(R"({"categories":[{"id":"A","softCurrencyCost":9}],"levels":[{"id":"L","cid":"A"}]})");
    const auto lower = Parse(R"({"categories":[{"id":"a"}],"levels":[{"id":"l","cid":"a"}]})");
    const auto level = one->LevelConfigurations().at("L");
    EXPECT_TRUE(level->Equals(other->LevelConfigurations().at("L")));
    // Checks operator== on the objects themselves, next to Equals, which takes a pointer.
    EXPECT_TRUE(*level == *other->LevelConfigurations().at("L"));
    EXPECT_FALSE(level->Equals(lower->LevelConfigurations().at("l")));
    // A null argument compares as unequal; it is neither dereferenced nor reported as an error.
    EXPECT_FALSE(level->Equals(nullptr));
    const auto category = one->CategoryConfigurations().at("A");
    EXPECT_TRUE(category->Equals(other->CategoryConfigurations().at("A")));
    EXPECT_FALSE(category->Equals(lower->CategoryConfigurations().at("a")));
    EXPECT_FALSE(category->Equals(nullptr));
}

TEST(DataCatalogueParse, TheCatalogueOutlivesNothingItLinks) {
    // Rings are weak links: releasing the catalogue releases every entry (checked by the leak detector).
    std::weak_ptr<data::ILevelConfiguration<TestLevelData>> level;
    {
        // The sole lasting owner of the catalogue within this block. With two levels, L1 and L2
        // link to each other, so owning links would form a cycle and keep both alive after the
        // block ends.
        const auto configuration =
            Parse(R"({"categories":[{"id":"A"},{"id":"B"}],"levels":[{"id":"L1","cid":"A"},{"id":"L2","cid":"B"}]})");
        // The weak pointer adds no ownership, so it can observe the release without delaying it.
        level = configuration->LevelConfigurations().at("L1");
    }
    EXPECT_TRUE(level.expired());
}

// The template game's records have no members; a record may also read with the JSON library's own accessors.
struct NoMembers {
    bool operator==(const NoMembers&) const = default;
};
// Reads nothing from the JSON, so whatever members a data object holds are accepted and dropped.
void from_json(const nlohmann::json&, NoMembers&) {}

struct LibraryRead {
    int Faces = 0;
    bool operator==(const LibraryRead&) const = default;
};
void from_json(const nlohmann::json& json, LibraryRead& record) {
    // at() throws the library's out_of_range error 403 when the key is absent, so "faces" is
    // mandatory for this record, unlike in Shape, where it may be missing.
    record.Faces = json.at("faces").get<int>();
}

TEST(DataCatalogueParse, RecordTypesDecideWhatTheirDataMemberHolds) {
    // The same text is parsed once per record type: what is in data, and whether a member such as
    // sculpture matters, depends on the record's from_json alone.
    const std::string text = R"({"categories":[{"id":"A","data":{"faces":1}}],
        "levels":[{"id":"L1","cid":"A","data":{"faces":2,"sculpture":"vase.obj"}}]})";
    const auto plain = data::ParseGameConfiguration<NoMembers, NoMembers>(text, kFile);
    EXPECT_EQ(plain->LevelConfigurations().at("L1")->LevelConfigData(), NoMembers{});

    const auto read = data::ParseGameConfiguration<LibraryRead, LibraryRead>(text, kFile);
    EXPECT_EQ(read->LevelConfigurations().at("L1")->LevelConfigData().Faces, 2);
    try {
        // The category's empty data object lacks faces, so LibraryRead throws from at(). That
        // library exception has to come out as GameConfigurationException, since another type
        // would pass the catch below and fail the test.
        data::ParseGameConfiguration<LibraryRead, LibraryRead>(
            R"({"categories":[{"id":"A","data":{}}],"levels":[{"id":"L1","cid":"A"}]})", kFile);
        FAIL() << "parsed";
    } catch (const data::GameConfigurationException& error) {
        // The library's own message is kept inside the problem text, so the error id still tells a
        // missing key from a wrong type.
        EXPECT_THAT(error.Problem(), HasSubstr("a record could not be read ([json.exception.out_of_range.403]"));
    }
}

// One row of the bad-input table. The text is a std::string because many rows join it from pieces,
// while the two plain pointers refer to string literals and so stay valid for the whole run.
struct Refusal {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    std::string text;
    // Matched as a substring of Problem(), so a row may give only the part that matters to it.
    const char* problem;
};

class DataCatalogueRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DataCatalogueRefusal, NamesTheFileAndTheProblem) {
    const Refusal& refusal = GetParam();
    try {
        // FAIL returns from the test when parsing succeeds, so the checks in the handler run only
        // for a refusal.
        Parse(refusal.text);
        FAIL() << "parsed: " << refusal.text;
    } catch (const data::GameConfigurationException& error) {
        EXPECT_EQ(error.FileName(), kFile);
        // what() is the full sentence with the file name, while Problem() is only the part after
        // the colon. Both are checked, as the log tests below rely on the full form.
        EXPECT_THAT(error.what(), HasSubstr(std::string("The game configuration ") + kFile + " could not be read: "));
        EXPECT_THAT(error.Problem(), HasSubstr(refusal.problem));
    }
}

// These two are bare members without the outer braces, so a row can pair a valid half with a
// broken one and be sure which half is refused.
const std::string kCategory = R"("categories":[{"id":"A"}])";
const std::string kLevel = R"("levels":[{"id":"L1","cid":"A"}])";

// Wraps one or more comma-separated elements in a document whose only category is A. For example
// {"id":"L1"} gives {"categories":[{"id":"A"}],"levels":[{"id":"L1"}]}, in which only the level
// can be at fault.
std::string WithLevel(const std::string& level) {
    return "{" + kCategory + R"(,"levels":[)" + level + "]}";
}

// Rows run from the whole text inwards: empty or malformed text, wrong top-level kind, missing
// lists, bad ids and references, then single members. Positions count from 0 and nested members
// extend the path, as in levels[0].data.form.faces. Ids are compared with case, so category "a" is
// unknown beside "A". The range rows sit one step outside the limits: 2147483648 is one too high
// and -2147483649 one too low. 2.5 is refused as a fraction, whereas 1e12 is whole and refused for
// its size.
INSTANTIATE_TEST_SUITE_P(
    DataCatalogueBadInput, DataCatalogueRefusal,
    ::testing::Values(
        Refusal{"Empty", "", "the file is empty"}, Refusal{"Blank", " \r\n\t", "the file is empty"},
        Refusal{"Truncated", "{" + kCategory + R"(,"levels":[{"id":"L1")", "the text is not JSON"},
        Refusal{"NotJson", "levels: none", "the text is not JSON"},
        Refusal{"IllFormedUtf8", "{\"version\":\"\xC3\x28\"," + kCategory + "," + kLevel + "}", "the text is not JSON"},
        Refusal{"NumberOverflow", "{\"version\":1e400}", "the text is not JSON"},
        Refusal{"JsonNull", "null", "the text is null, not a JSON object"},
        Refusal{"Array", "[]", "the text is an array, not a JSON object"},
        Refusal{"NoLevels", "{" + kCategory + "}", "it has no levels"},
        Refusal{"NullLevels", "{" + kCategory + R"(,"levels":null})", "it has no levels"},
        Refusal{"EmptyLevels", "{" + kCategory + R"(,"levels":[]})", "it has no levels"},
        Refusal{"NoCategories", "{" + kLevel + "}", "it has no categories"},
        Refusal{"EmptyCategories", R"({"categories":[],)" + kLevel.substr(0) + "}", "it has no categories"},
        Refusal{"UnknownCategory", WithLevel(R"({"id":"L1","cid":"A"},{"id":"L2","cid":"a"})"),
                R"(levels[1] (id "L2") names the category "a", which is not in the file)"},
        Refusal{"LevelWithoutCategory", WithLevel(R"({"id":"L1"})"), R"(names the category "", which is not in)"},
        Refusal{"CategoryWithoutId", R"({"categories":[{"id":"A"},{"softCurrencyCost":1}],)" + kLevel + "}",
                "categories[1] has no id"},
        Refusal{"LevelWithEmptyId", WithLevel(R"({"id":"","cid":"A"})"), "levels[0] has no id"},
        Refusal{"RepeatedCategoryId", R"({"categories":[{"id":"A"},{"id":"B"},{"id":"A"}],)" + kLevel + "}",
                R"(categories[2] repeats the id "A" of categories[0])"},
        Refusal{"RepeatedLevelId", WithLevel(R"({"id":"L1","cid":"A"},{"id":"L2","cid":"A"},{"id":"L2","cid":"A"})"),
                R"(levels[2] repeats the id "L2" of levels[1])"},
        Refusal{"LevelsNotAnArray", "{" + kCategory + R"(,"levels":{"id":"L1"}})",
                "levels must be an array, not an object"},
        Refusal{"LevelNotAnObject", WithLevel(R"({"id":"L1","cid":"A"},"L2")"),
                "levels[1] must be an object, not a text"},
        Refusal{"VersionNumber", R"({"version":3,)" + kCategory + "," + kLevel + "}",
                "version must be a text, not a number"},
        Refusal{"IdNumber", WithLevel(R"({"id":1,"cid":"A"})"), "levels[0].id must be a text, not a number"},
        Refusal{"FlagText", WithLevel(R"({"id":"L1","cid":"A","rad":"true"})"),
                "levels[0].rad must be true or false, not a text"},
        Refusal{"FlagNumber", WithLevel(R"({"id":"L1","cid":"A","premium":1})"),
                "levels[0].premium must be true or false, not a number"},
        Refusal{"FlagNull", WithLevel(R"({"id":"L1","cid":"A","premium":null})"),
                "levels[0].premium must be true or false, not null"},
        Refusal{"CountText", WithLevel(R"({"id":"L1","cid":"A","rcl":"3"})"),
                "levels[0].rcl must be a 32-bit integer, not a text"},
        Refusal{"CountFraction", WithLevel(R"({"id":"L1","cid":"A","rcl":2.5})"),
                "levels[0].rcl must be a 32-bit integer, not a fraction"},
        Refusal{"CountAboveRange", WithLevel(R"({"id":"L1","cid":"A","rcl":2147483648})"),
                "levels[0].rcl must be a 32-bit integer, and the number is out of range"},
        Refusal{"CountBelowRange", WithLevel(R"({"id":"L1","cid":"A","rcl":-2147483649})"),
                "levels[0].rcl must be a 32-bit integer, and the number is out of range"},
        Refusal{"CountBeyond64Bits", WithLevel(R"({"id":"L1","cid":"A","rcl":123456789012345678901234567890})"),
                "levels[0].rcl must be a 32-bit integer, and the number is out of range"},
        Refusal{"CostHuge", R"({"categories":[{"id":"A","softCurrencyCost":1e12}],)" + kLevel + "}",
                "categories[0].softCurrencyCost must be a 32-bit integer, and the number is out of range"},
        Refusal{"RecordNotAnObject", WithLevel(R"({"id":"L1","cid":"A","data":[]})"),
                "levels[0].data must be an object, not an array"},
        Refusal{"NestedMember", WithLevel(R"({"id":"L1","cid":"A","data":{"form":{"faces":true}}})"),
                "levels[0].data.form.faces must be a 32-bit integer, not true"},
        Refusal{"CategoryRecordMember", R"({"categories":[{"id":"A","data":{"do":"1"}}],)" + kLevel + "}",
                "categories[0].data.do must be a 32-bit integer, not a text"}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return row.param.name; });

// The engine's web service as the catalogue sees it: the answer arrives in a later frame, through the loop's task
// queue, as a real request's does.
class FakeWwwService final : public framework::IObservableWWWService {
public:
    using Contracts = di::Contracts<framework::IObservableWWWService>;

    rx::Observable<std::string> Get(const std::string& url) override {
        // Kept so that tests can check both the address and the number of requests. The address
        // does not affect the answer, since each call returns the same subject's stream.
        urls.push_back(url);
        return answer_->AsObservable();
    }

    // Only queues the answer: subscribers see nothing until the frame loop is stepped. The task
    // holds its own reference to the subject and a copy of the text, so it does not depend on this
    // object still existing when it runs. Completion ends the stream, so one instance can give one
    // answer.
    void Answer(std::string text) {
        engine::FrameLoop::Current().Post([answer = answer_, text] {
            answer->OnNext(text);
            answer->OnCompleted();
        });
    }
    // The failing counterpart of Answer, queued in the same way. The error ends the stream, so it
    // takes the place of an answer and cannot follow one.
    void Fail(std::string message) {
        engine::FrameLoop::Current().Post(
            [answer = answer_, message] { answer->OnError(std::make_exception_ptr(std::runtime_error(message))); });
    }

    std::vector<std::string> urls;

private:
    // Replays its outcome, so a subscriber that arrives after the answer still receives it.
    std::shared_ptr<rx::ReplaySubject<std::string>> answer_ = std::make_shared<rx::ReplaySubject<std::string>>();
};

// Two levels in two categories, the smallest catalogue in which a link to the next level leads to
// a different one.
constexpr const char* kCatalogue = R"({"version":"1","categories":[{"id":"A"},{"id":"B"}],
    "levels":[{"id":"L1","cid":"A"},{"id":"L2","cid":"B"}]})";

class DataCatalogueContainer : public ::testing::Test {
protected:
    // Binds the fake and the request stream that the installed code depends on, then starts the
    // container. When it returns, the file has been requested but not answered, so a test begins
    // without a catalogue and decides how loading ends.
    void SetUp() override {
        loop.Step(std::chrono::milliseconds(0));
        container.BindInstanceWithContracts(www);
        container.Bind<rx::IObservable<gameplay::WantToInitializeGameConfigurationInfo>>().FromInstance(requests);
        container.Install<data::GameConfigurationInstaller<TestLevelData, TestCategoryData>>();
        container.Start();
        stream = container.Resolve<data::IGameConfigurationStream<TestLevelData, TestCategoryData>>();
        current = container.Resolve<rx::IReadOnlyReactiveProperty<Current>>();
        answers = container.Resolve<rx::IObservable<gameplay::GameConfigurationInitializedInfo>>();
    }

    // The catalogues a new subscriber receives at once.
    std::vector<ConfigurationPtr> Received() {
        // Subscribes and disposes at once without stepping a frame, so it collects only what the
        // stream replays during the subscription. The empty error handler matters after a failed
        // load, when the stream ends in an error that would otherwise have no handler.
        std::vector<ConfigurationPtr> received;
        rx::From(stream)
            .Subscribe([&](const ConfigurationPtr& value) { received.push_back(value); }, [](std::exception_ptr) {},
                       [] {})
            ->Dispose();
        return received;
    }

    // Counts all answers replayed so far, not those since the last call: after two answered
    // requests it returns 2.
    int Answers() {
        int count = 0;
        rx::From(answers).Subscribe([&](const gameplay::GameConfigurationInitializedInfo&) { ++count; })->Dispose();
        return count;
    }

    // Members are destroyed in reverse order, so the resolved streams go first, then the
    // container, and only then the frame loop, the virtual time, the assets folder and the log
    // capture. Moving the container above them would let it outlive what its services use.
    engine::ScopedLogCapture log;
    engine::ScopedTempAssetsFolder assets;
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    std::shared_ptr<FakeWwwService> www = std::make_shared<FakeWwwService>();
    // The test's end of the request stream. It replays, so a request is not lost if it is sent
    // before someone subscribes.
    std::shared_ptr<rx::ReplaySubject<gameplay::WantToInitializeGameConfigurationInfo>> requests =
        std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeGameConfigurationInfo>>();
    di::Container container;
    std::shared_ptr<data::IGameConfigurationStream<TestLevelData, TestCategoryData>> stream;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<Current>> current;
    std::shared_ptr<rx::IObservable<gameplay::GameConfigurationInitializedInfo>> answers;
};

TEST_F(DataCatalogueContainer, ReadsTheFileOnceAtStartAndGivesEverySubscriberTheSameCatalogue) {
    // Passes before a test has stepped a frame or sent a request: starting the container is enough
    // to begin loading, and the path is resolved against the assets folder.
    EXPECT_THAT(www->urls, ElementsAre(engine::Paths::Join(assets.Path(), "Configuration/gameConfiguration.json")));
    // Before loading ends, the property already has a value, but its Configuration is null, so
    // readers must check it.
    EXPECT_EQ(current->Value().Configuration, nullptr);
    EXPECT_TRUE(Received().empty());

    // This subscriber waits from before the answer, whereas Received() below subscribes long after
    // it. Both must get the same object.
    std::vector<ConfigurationPtr> early;
    auto subscription = rx::From(stream).Subscribe([&](const ConfigurationPtr& value) { early.push_back(value); });
    www->Answer(kCatalogue);
    loop.Step(std::chrono::milliseconds(10));
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0]->LevelConfigurations().at("L2")->NextLevel()->Id(), "L1");
    EXPECT_EQ(current->Value().Configuration, early[0]);

    // Lets a virtual minute pass in one-second frames, to show that neither time nor a late
    // subscriber causes a second request or a second parse.
    loop.StepFor(std::chrono::minutes(1), std::chrono::seconds(1));
    EXPECT_THAT(Received(), ElementsAre(early[0]));
    EXPECT_EQ(www->urls.size(), 1u);
    subscription->Dispose();
}

TEST_F(DataCatalogueContainer, AnswersEachStartUpRequestOnceTheCatalogueExists) {
    requests->OnNext({});
    // A frame passes with a request waiting but no catalogue, so the request has to be held, not
    // answered early or dropped.
    loop.Step(std::chrono::milliseconds(10));
    EXPECT_EQ(Answers(), 0);

    www->Answer(kCatalogue);
    loop.Step(std::chrono::milliseconds(10));
    EXPECT_EQ(Answers(), 1);

    // A later request is answered at once, and the answers replay to later subscribers.
    requests->OnNext({});
    // No frame is stepped after the second request, so its answer cannot depend on the loop. The
    // total is 2 because the first answer is replayed as well.
    EXPECT_EQ(Answers(), 2);
    // A successful load writes no log line at any level.
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST_F(DataCatalogueContainer, ACatalogueThatCannotBeReadIsLoggedAndTheStepStaysUnanswered) {
    requests->OnNext({});
    // Well-formed JSON whose level names a category that does not exist, so the failure comes from
    // the parser and not from the fetch.
    www->Answer(R"({"categories":[{"id":"A"}],"levels":[{"id":"L1","cid":"Z"}]})");
    loop.Step(std::chrono::milliseconds(10));

    const auto errors = log.Sink().Messages(engine::LogLevel::Error);
    // Stops the test here if the count is wrong, since the next check reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("The game configuration " +
                                     engine::Paths::Join(assets.Path(), "Configuration/gameConfiguration.json") +
                                     " could not be read: levels[0] (id \"L1\") names the category \"Z\""));
    EXPECT_EQ(current->Value().Configuration, nullptr);
    EXPECT_EQ(Answers(), 0);

    // Later requests and subscribers see the end quietly: no answer, no value, nothing thrown.
    requests->OnNext({});
    EXPECT_EQ(Answers(), 0);
    EXPECT_TRUE(Received().empty());
    // Shows that the stream really ended in an error, which Received() would hide, since its error
    // handler ignores it.
    bool failed = false;
    (void)rx::From(stream).Subscribe([](const ConfigurationPtr&) {}, [&](std::exception_ptr) { failed = true; }, [] {});
    EXPECT_TRUE(failed);
    // Still one entry: the failure is logged once, not again for each later request or subscriber.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 1u);
}

TEST_F(DataCatalogueContainer, AFileThatCannotBeFetchedIsLoggedWithTheFetchError) {
    www->Fail("Could not read file: No such file or directory");
    loop.Step(std::chrono::milliseconds(10));
    const auto errors = log.Sink().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The fetch error's own text is kept in parentheses inside the usual sentence, so the log
    // gives both the file and the cause.
    EXPECT_THAT(errors[0], HasSubstr("The game configuration " +
                                     engine::Paths::Join(assets.Path(), "Configuration/gameConfiguration.json") +
                                     " could not be read: the file could not be fetched (Could not read file: No "
                                     "such file or directory)"));
    EXPECT_EQ(current->Value().Configuration, nullptr);
}

// Steps frames until `done()` holds, yielding between frames so the web worker runs. Never sleeps.
template <class Done>
bool StepUntil(engine::FrameLoop& loop, Done done) {
    // The bound turns a load that never finishes into a failed expectation instead of a hang. The
    // condition is tested before each step, so one that already holds costs no frame.
    for (int i = 0; i < 2'000'000; ++i) {
        if (done())
            return true;
        loop.Step(std::chrono::milliseconds(10));
        std::this_thread::yield();
    }
    // The last step may have met the condition after its final check in the loop, so it is tested
    // once more.
    return done();
}

TEST(DataCatalogueFile, ReadsTheCatalogueFromTheReadOnlyAssetsThroughTheWebService) {
    engine::ScopedTempAssetsFolder assets;
    // Written before the container starts, because starting it begins the read.
    assets.WriteFile("Configuration/gameConfiguration.json", kCatalogue);
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    // Bound but never sent a request: the catalogue loads without one, as requests only ask to be
    // told when it is there.
    auto requests = std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeGameConfigurationInfo>>();
    di::Container container;
    // The real web service takes the place of the fake, so the answer comes from a worker and the
    // test has to step frames until it arrives.
    framework::DiContainerExtensions::BindService<framework::ObservableWebRequestService>(container);
    container.Bind<rx::IObservable<gameplay::WantToInitializeGameConfigurationInfo>>().FromInstance(requests);
    container.Install<data::GameConfigurationInstaller<TestLevelData, TestCategoryData>>();
    container.Start();

    const auto current = container.Resolve<rx::IReadOnlyReactiveProperty<Current>>();
    // An assertion, not an expectation, because the lines below dereference the configuration.
    ASSERT_TRUE(StepUntil(loop, [&] { return current->Value().Configuration != nullptr; }));
    EXPECT_EQ(current->Value().Configuration->Version(), "1");
    EXPECT_THAT(Keys(current->Value().Configuration->LevelConfigurations()), ElementsAre("L1", "L2"));
    // Shuts the services down while the frame loop, the virtual time and the temporary folder are
    // still in place.
    container.Dispose();
}

}  // namespace
