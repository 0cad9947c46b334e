/*
 * Converts the economy record and the list of running saves to and from JSON text. Each writer
 * builds an ordered object and passes it to Dump, and each reader parses the text and fetches
 * members by the same names. These names are the file format, so a writer and its reader must
 * change together, and a renamed member is no longer found in files already stored. File access
 * and the handling of errors are left to the callers.
 */
#include "gameplay/economy/economy_saves_json.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"
#include "platform/json/json_writers.h"

namespace gameplay {

namespace {

using Json = nlohmann::ordered_json;

// Only the whitespace differs between the builds: one line with NDEBUG, otherwise an indent of
// two. Both parse to the same data, and the ordered type keeps members in the order they were
// added.
std::string Dump(const Json& root) {
#ifdef NDEBUG
    return root.dump();
#else
    return root.dump(2);
#endif
}

// The file's members of one running save, read through its from_json below.
struct RunningLevelRecord {
    SaveRunningLevel save;
};

// The JSON library finds this function by argument-dependent lookup, because the record type is
// declared in the same namespace. The wrapper keeps the short file names out of the shared save
// type.
void from_json(const Json& value, RunningLevelRecord& record) {
    SaveRunningLevel& save = record.save;
    json::ReadMember(value, "lid", save.levelId, json::Required);
    json::ReadMember(value, "t", save.texture, json::Required);
    json::ReadMember(value, "p0", save.progressPhase0, json::Required);
    json::ReadMember(value, "p1", save.progressPhase1, json::Required);
    json::ReadMember(value, "p2", save.progressPhase2, json::Required);
    json::ReadMember(value, "mg", save.moneyGain, json::Required);
}

}  // namespace

std::string WriteUserAttributesJson(const UserAttributes& attributes) {
    Json root = Json::object();
    root["pickStrengthLevel"] = attributes.picksStrengthLevel;
    root["pickNumberLevel"] = attributes.picksNumberLevel;
    root["pickSpeedLevel"] = attributes.picksSpeedLevel;
    root["pickMoneyPerPieceLevel"] = attributes.picksMoneyPerPiecesLevel;
    // The file names do not always match the fields: moneyLastMoneyValue is stored as
    // "moneyLastValue", and the level names say "pick" where the fields say "picks".
    root["moneyLastValue"] = attributes.moneyLastMoneyValue;
    root["moneyOfflineLevel"] = attributes.moneyOfflineLevel;
    root["offlineTimeStamp"] = attributes.offlineTimeStamp;
    return Dump(root);
}

UserAttributes ReadUserAttributesJson(std::string_view text) {
    const Json root = json::ParseText<Json>(text);
    // Starts from a default record, and all seven reads are marked optional, unlike those of a
    // running save.
    UserAttributes attributes;
    json::ReadMember(root, "pickStrengthLevel", attributes.picksStrengthLevel, json::Optional);
    json::ReadMember(root, "pickNumberLevel", attributes.picksNumberLevel, json::Optional);
    json::ReadMember(root, "pickSpeedLevel", attributes.picksSpeedLevel, json::Optional);
    json::ReadMember(root, "pickMoneyPerPieceLevel", attributes.picksMoneyPerPiecesLevel, json::Optional);
    json::ReadMember(root, "moneyLastValue", attributes.moneyLastMoneyValue, json::Optional);
    json::ReadMember(root, "moneyOfflineLevel", attributes.moneyOfflineLevel, json::Optional);
    json::ReadMember(root, "offlineTimeStamp", attributes.offlineTimeStamp, json::Optional);
    return attributes;
}

std::string WriteAllRunningLevelsJson(const SaveAllRunningLevels& saves) {
    Json list = Json::array();
    // Each pointer is dereferenced unchecked, so the list must not hold null.
    for (const SaveRunningLevelPtr& save : saves.allSave) {
        Json item = Json::object();
        item["lid"] = save->levelId;
        item["t"] = save->texture;
        item["p0"] = json::WriteSingle(save->progressPhase0);
        item["p1"] = json::WriteSingle(save->progressPhase1);
        item["p2"] = json::WriteSingle(save->progressPhase2);
        item["mg"] = save->moneyGain;
        list.push_back(std::move(item));
    }
    Json root = Json::object();
    // An empty list is written as {"as":[]}, so the member the reader requires is present even
    // with no saves.
    root["as"] = std::move(list);
    return Dump(root);
}

SaveAllRunningLevels ReadAllRunningLevelsJson(std::string_view text) {
    const Json root = json::ParseText<Json>(text);
    std::vector<RunningLevelRecord> records;
    json::ReadMember(root, "as", records, json::Required);
    SaveAllRunningLevels saves;
    // The records are temporary, so their contents are moved out. Each save gets a new shared
    // object, and the file's order is kept.
    for (RunningLevelRecord& record : records)
        saves.allSave.push_back(std::make_shared<SaveRunningLevel>(std::move(record.save)));
    return saves;
}

}  // namespace gameplay
