#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "platform/di/container.h"

// What the injected fields of a container tree asked for and what answered, and the Graphviz text written from it
// (Container::WriteWiringGraph). Only the container uses this header.

namespace di::detail {

enum class FieldKind : std::uint8_t { One, List, Container };

// One answer to an injected field of a class: the binding and contract that answered, or none.
struct WiringUse {
    const std::type_info* consumer;
    const char* fieldNames;
    std::size_t fieldIndex;
    const Binding* binding;      // nullptr: nothing is bound, or the field takes the container
    std::size_t contract;        // the contract of `binding` that answered
    const std::type_info* type;  // the type asked for
    std::string_view id;         // the identifier asked for, when nothing answered
    FieldKind kind;
    bool optional;
};

// The answers one container gave to the fields it injected, in the order given. Recording is a plain append, as it
// happens on every injection; repeats (a class injected many times) are dropped whenever the log has doubled, so it
// stays about as long as the distinct answers. The writer skips the repeats still in it.
class WiringLog {
public:
    void Record(const Requester& requester, FieldKind kind, bool optional, const Binding* binding, std::size_t contract,
                const std::type_info& type, std::string_view id);
    const std::vector<WiringUse>& Uses() const { return uses_; }

private:
    void DropRepeats();

    std::vector<WiringUse> uses_;
    std::size_t dropRepeatsAt_ = 1024;
    std::unordered_set<std::string> ids_;  // identifiers of unanswered fields, which the uses view
};

// A container of the tree to write, its sub-containers in the order they were made.
struct WiringContainer {
    const Container* container = nullptr;
    std::string label;
    const std::deque<Binding>* bindings = nullptr;
    const WiringLog* log = nullptr;
    std::vector<WiringContainer> children;
};

// Writes `from` and the containers below it; `root` is the whole tree, whose shape names the nodes.
void WriteWiringGraph(std::ostream& out, const WiringContainer& root, const Container& from);

}  // namespace di::detail
