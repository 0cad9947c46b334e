/*
 * Collects what each container's injections were answered with and turns it into Graphviz text.
 * WiringLog appends uses while injection runs; GraphWriter later reads those logs together with
 * the bindings. It first gives every container of the tree a key, then writes nested clusters of
 * nodes, then the nodes of contracts bound outside the written part, and last the edges. Nodes and
 * edges meet only through their id text, so both passes must build ids with the same helpers. The
 * cluster pass must run first, as it fills the tables the later steps read.
 */
#include "platform/di/wiring_graph.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

namespace di::detail {

void WiringLog::Record(const Requester& requester, FieldKind kind, bool optional, const Binding* binding,
                       std::size_t contract, const std::type_info& type, std::string_view id) {
    std::string_view keptId;
    // The caller's text need not outlive this call, so the set keeps a copy. An unordered_set
    // never moves its elements when it grows, so views into them stay valid.
    if (binding == nullptr && !id.empty())
        keptId = *ids_.emplace(id).first;
    uses_.push_back(WiringUse{requester.type, requester.fieldNames, requester.fieldIndex, binding, contract, &type,
                              keptId, kind, optional});
    if (uses_.size() >= dropRepeatsAt_)
        DropRepeats();
}

// Keeps the first use of each key and the order of the rest. Type, identifier, kind and optional
// are not part of the key, so uses differing only in those count as repeats.
void WiringLog::DropRepeats() {
    struct Key {
        const std::type_info* consumer;
        const char* fieldNames;
        std::size_t fieldIndex;
        const Binding* binding;
        std::size_t contract;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::size_t hash = std::hash<const void*>{}(key.consumer);
            for (std::size_t part : {std::hash<const void*>{}(key.fieldNames), key.fieldIndex,
                                     std::hash<const void*>{}(key.binding), key.contract}) {
                // Multiplying before each addition makes the order of the parts count; overflow
                // simply wraps, as the type is unsigned.
                hash = hash * 31 + part;
            }
            return hash;
        }
    };
    std::unordered_set<Key, KeyHash> seen;
    // The set is captured by reference because the algorithm may copy the predicate, and all
    // copies must share what was seen.
    std::erase_if(uses_, [&seen](const WiringUse& use) {
        return !seen.insert(Key{use.consumer, use.fieldNames, use.fieldIndex, use.binding, use.contract}).second;
    });
    // With 700 distinct uses left the next pass comes at 1400; with 100 left it comes at 1024.
    // Doubling keeps the average cost of a record constant even when nothing can be dropped.
    dropRepeatsAt_ = std::max<std::size_t>(1024, uses_.size() * 2);
}

namespace {

// Text inside a quoted Graphviz string.
std::string Escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Left bare, a quote would end the Graphviz string and a backslash would start an escape.
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (c == '\n') {
            // A real line break becomes the two characters that Graphviz shows as a new line.
            result += "\\n";
        } else {
            result += c;
        }
    }
    return result;
}

std::string Quoted(std::string_view text) {
    return '"' + Escaped(text) + '"';
}

// A node label of several lines.
std::string Label(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The separator is added after each line is escaped; passed through Escaped, its backslash
        // would be doubled and show as text.
        if (!text.empty())
            text += "\\n";
        text += Escaped(line);
    }
    return '"' + text + '"';
}

// Makes the one-line form used in node ids. It escapes nothing, since Quoted does that when the id
// is written.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += ' ';
        text += line;
    }
    return text;
}

// Adds bare quotes that become part of the text: tag turns into "tag" here and into \"tag\" once
// Quoted or Label escapes it.
std::string InQuotes(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// These lines serve as both the label and the base of the node id, so whether the object exists
// yet is left to ProviderState.
std::vector<std::string> ProviderLines(const Binding& binding) {
    const Provider& provider = binding.provider;
    const std::string type = provider.type != nullptr ? TypeName(*provider.type) : std::string();
    const std::string source = provider.source != nullptr ? TypeName(*provider.source) : std::string();
    switch (provider.kind) {
        case ProviderKind::None:
            return {"nothing"};
        case ProviderKind::Type:
            return {"new " + type};
        case ProviderKind::Instance:
            return {"instance " + type};
        case ProviderKind::Method:
            return {"method " + type};
        case ProviderKind::Getter:
            return {"getter " + type, "of " + source};
        case ProviderKind::Resolve:
            if (provider.sourceId.empty())
                return {"resolve " + source};
            return {"resolve " + source, "id " + InQuotes(provider.sourceId)};
        case ProviderKind::Context:
            return {"context " + source, "from " + InQuotes(provider.sourceId)};
        case ProviderKind::Pool:
            return {"pool " + type};
    }
    return {};
}

// The state of a single object that does not exist yet; nothing for a binding that makes one per consumer.
std::string_view ProviderState(const Binding& binding) {
    if (!binding.single || binding.instance)
        return {};
    switch (binding.provider.kind) {
        case ProviderKind::Type:
        case ProviderKind::Pool:
            return "(not created)";
        case ProviderKind::Method:
        case ProviderKind::Getter:
        case ProviderKind::Resolve:
        case ProviderKind::Context:
            return "(not resolved)";
        // None and Instance providers end here and show no state.
        default:
            return {};
    }
}

// Used for labels and for ids alike, so contracts with the same type and identifier get the same
// node id within a container.
std::vector<std::string> ContractLines(const std::type_info& type, std::string_view id) {
    std::vector<std::string> lines{TypeName(type)};
    if (!id.empty())
        lines.push_back("id " + InQuotes(id));
    return lines;
}

std::string FieldLabel(const WiringUse& use) {
    std::string text = FieldName(use.fieldNames, use.fieldIndex);
    // List is tested first, so an optional list is marked only as a list.
    if (use.kind == FieldKind::List)
        text += " (list)";
    else if (use.optional)
        text += " (optional)";
    return text;
}

// Meant for a single Write: the written marks, provider ids and external contracts pile up and are
// never reset. It keeps pointers into the tree passed as root, which must outlive it.
class GraphWriter {
public:
    GraphWriter(std::ostream& out, const WiringContainer& root) : out_(out) { Place(root, "root"); }

    void Write(const Container& from) {
        const WiringContainer* top = places_.at(&from).node;
        // The whole part is marked before any cluster is written, because a use may be answered by
        // a container whose cluster comes later.
        MarkWritten(*top);
        out_ << "digraph wiring {\n    rankdir=LR;\n";
        WriteCluster(*top, 1);
        // These nodes are written outside every cluster, as their containers are not drawn. Only
        // answered uses get into the list, so the binding is never null.
        for (const WiringUse* use : external_) {
            const Binding& binding = *use->binding;
            std::vector<std::string> lines = ContractLines(*binding.contracts[use->contract].info, binding.id);
            lines.push_back("(bound in " + places_.at(binding.owner).node->label + ")");
            out_ << "    " << Quoted(ContractId(binding, use->contract)) << " [label=" << Label(lines) << "];\n";
        }
        // Edges come last and at the top level: an edge inside a cluster would pull the nodes it
        // names into that cluster.
        WriteEdges(*top);
        out_ << "}\n";
    }

private:
    struct ContainerPlace {
        const WiringContainer* node;
        std::string key;  // its position in the tree: "root", "root.2", "root.2.1"
        bool written = false;
    };

    void Place(const WiringContainer& node, std::string key) {
        // Children go first because each builds its key from this one, which is moved away below.
        for (std::size_t i = 0; i < node.children.size(); ++i)
            Place(node.children[i], key + "." + std::to_string(i + 1));
        places_.emplace(node.container, ContainerPlace{&node, std::move(key)});
    }

    void MarkWritten(const WiringContainer& node) {
        places_.at(node.container).written = true;
        for (const WiringContainer& child : node.children)
            MarkWritten(child);
    }

    const std::string& Key(const Container* container) const { return places_.at(container).key; }

    // Built from the container that owns the binding, not the one injecting, so a child's use
    // points at its parent's node. Bindings with equal type and identifier share the node.
    std::string ContractId(const Binding& binding, std::size_t contract) const {
        return Key(binding.owner) + "|c|" + Joined(ContractLines(*binding.contracts[contract].info, binding.id));
    }

    // Where a use's edge starts: the answering contract, the field's unbound contract, or the container itself.
    std::string SourceId(const Container* injecting, const WiringUse& use) const {
        if (use.binding != nullptr)
            return ContractId(*use.binding, use.contract);
        // A container field has no binding either, so it must be told apart before the unbound
        // case.
        if (use.kind == FieldKind::Container)
            return Key(injecting) + "|container";
        // The suffix keeps this node distinct from a bound contract of the same type and
        // identifier.
        return Key(injecting) + "|c|" + Joined(ContractLines(*use.type, use.id)) + "|unbound";
    }

    std::string ConsumerId(const Container* injecting, const WiringUse& use) const {
        return Key(injecting) + "|u|" + TypeName(*use.consumer);
    }

    // The uses of one container grouped by consumer, consumers in the order they were first injected.
    static std::vector<std::vector<const WiringUse*>> ByConsumer(const WiringLog& log) {
        std::vector<std::vector<const WiringUse*>> groups;
        std::unordered_map<const std::type_info*, std::size_t> groupOf;
        for (const WiringUse& use : log.Uses()) {
            // A new consumer gets the index of the group added just below; for a known one emplace
            // changes nothing and returns the old index. No group is ever empty, so callers may
            // use front().
            auto [found, added] = groupOf.emplace(use.consumer, groups.size());
            if (added)
                groups.emplace_back();
            groups[found->second].push_back(&use);
        }
        return groups;
    }

    void WriteCluster(const WiringContainer& node, int depth) {
        const std::string indent(4 * depth, ' ');
        const std::string inner(4 * (depth + 1), ' ');
        const Container* self = node.container;
        // Graphviz draws a box around a subgraph only if its name starts with "cluster".
        out_ << indent << "subgraph " << Quoted("cluster " + Key(self)) << " {\n";
        out_ << inner << "label=" << Quoted(node.label) << ";\n";

        std::unordered_map<std::string, int> seenProviders;
        std::unordered_set<std::string> seen;
        for (const Binding& binding : *node.bindings) {
            std::vector<std::string> lines = ProviderLines(binding);
            std::string id = Key(self) + "|p|" + Joined(lines);
            // Two bindings alike in one container (a list of one class) stay two nodes.
            if (const int repeat = ++seenProviders[id]; repeat > 1)
                id += " #" + std::to_string(repeat);
            // Added after the id is built, so a node keeps its id once its object is created.
            if (std::string_view state = ProviderState(binding); !state.empty())
                lines.emplace_back(state);
            out_ << inner << Quoted(id) << " [shape=box, label=" << Label(lines) << "];\n";
            // The edge pass looks the id up here, since a suffix such as #2 depends on the order
            // of bindings and cannot be rebuilt from one binding.
            providerIds_.emplace(&binding, std::move(id));
        }
        for (const Binding& binding : *node.bindings) {
            for (std::size_t i = 0; i < binding.contracts.size(); ++i) {
                std::string id = ContractId(binding, i);
                if (seen.insert(id).second) {
                    out_ << inner << Quoted(id)
                         << " [label=" << Label(ContractLines(*binding.contracts[i].info, binding.id)) << "];\n";
                }
            }
        }
        for (const auto& group : ByConsumer(*node.log)) {
            for (const WiringUse* use : group) {
                if (use->binding != nullptr) {
                    // An answer from inside the written part already has its node in some cluster.
                    // One from outside is queued once per contract, however many fields it
                    // answered.
                    if (!places_.at(use->binding->owner).written && externalIds_.insert(SourceId(self, *use)).second)
                        external_.push_back(use);
                    continue;
                }
                std::string id = SourceId(self, *use);
                // Covers repeats still in the log as well as several fields missing the same
                // contract.
                if (!seen.insert(id).second)
                    continue;
                if (use->kind == FieldKind::Container) {
                    out_ << inner << Quoted(id) << " [shape=box, label=" << Quoted(TypeName(typeid(Container)))
                         << "];\n";
                } else {
                    std::vector<std::string> lines = ContractLines(*use->type, use->id);
                    lines.emplace_back("(nothing bound)");
                    out_ << inner << Quoted(id) << " [style=dashed, label=" << Label(lines) << "];\n";
                }
            }
            out_ << inner << Quoted(ConsumerId(self, *group.front()))
                 << " [shape=box, style=rounded, label=" << Quoted(TypeName(*group.front()->consumer)) << "];\n";
        }
        for (const WiringContainer& child : node.children)
            WriteCluster(child, depth + 1);
        out_ << indent << "}\n";
    }

    // Draws provider to contract, then contract to consumer. It relies on WriteCluster having
    // stored an id for every binding; at() throws otherwise.
    void WriteEdges(const WiringContainer& node) {
        const Container* self = node.container;
        for (const Binding& binding : *node.bindings) {
            for (std::size_t i = 0; i < binding.contracts.size(); ++i) {
                out_ << "    " << Quoted(providerIds_.at(&binding)) << " -> " << Quoted(ContractId(binding, i))
                     << ";\n";
            }
        }
        for (const auto& group : ByConsumer(*node.log)) {
            const std::string consumer = ConsumerId(self, *group.front());
            // Two bindings under one contract answer a list through the same contract node: one edge.
            std::unordered_set<std::string> written;
            for (const WiringUse* use : group) {
                std::string edge = "    " + Quoted(SourceId(self, *use)) + " -> " + Quoted(consumer) +
                                   " [label=" + Quoted(FieldLabel(*use)) + "];\n";
                // The whole line is compared, label included, so two fields answered by one
                // contract keep an edge each.
                if (written.insert(edge).second)
                    out_ << edge;
            }
        }
        for (const WiringContainer& child : node.children)
            WriteEdges(child);
    }

    std::ostream& out_;
    // Holds the whole tree, not just the written part, because ids and "bound in" labels may name
    // containers above it.
    std::unordered_map<const Container*, ContainerPlace> places_;
    std::unordered_map<const Binding*, std::string> providerIds_;
    // Contracts of containers above the written part that answered a field in it.
    std::vector<const WiringUse*> external_;
    std::unordered_set<std::string> externalIds_;
};

}  // namespace

void WriteWiringGraph(std::ostream& out, const WiringContainer& root, const Container& from) {
    GraphWriter(out, root).Write(from);
}

}  // namespace di::detail
