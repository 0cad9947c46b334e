#!/usr/bin/env python3
"""Writes one header per animator family of the table below into ui/animator/generated/, plus all_families.h.

One header per family, so that a file that uses one family parses only that one. The folder belongs to this
script: a header in it that the table no longer makes is removed.

Run from anywhere: python3 scripts/generate_animator_bindings.py [--out DIR], then clang-format -i the output
(the output is checked in; scripts/test.sh regenerates it and compares). Python 3, standard library only.
"""

import argparse
import pathlib
import re
import sys

# Events a state raises: E enter, U update, X exit, M move, I IK; "" raises nothing.
# States per layer in dispatcher order, then the ones that raise nothing. Parameters in receiver order;
# ":float" marks a float, the rest are triggers.
FAMILIES = [
    ("ButtonFeedbackAC",
     [("BaseLayer", [("DummyFeedbackNormal", "E"), ("DummyFeedbackPressed", "E"),
                     ("DummyFeedbackPressedOver", "E")])],
     ["pressed", "normal"]),
    ("Button_Shadow",
     [("BaseLayer", [("Idle", "EX"), ("Click", "EX")])],
     ["Click"]),
    ("CategoryListItemAC",
     [("BaseLayer", [("DummyHeader", "EX"), ("DummyIdle", "EX"), ("DummyIdleToHeader", "EX"),
                     ("DummyAppear", "EX"), ("DummyDisappear", "EX"), ("DummyDisappeared", "EX")])],
     ["TransformInHeader", "InstantIdle", "InstantHeader", "Disappear", "Appear"]),
    ("CommonButtonAC",
     [("BaseLayer", [("Clicked", "X"), ("Idle", "")])],
     ["Click"]),
    ("EndGameAnimator",
     [("BaseLayer", [("EndGameShowSuccess", "EX"), ("EndGameShowRewardedDone", "EX"), ("EndGameHidden", "EX"),
                     ("EndGameRewardedShown", "EX"), ("EndGameHide", "EX")])],
     ["Show", "RewardedOver", "Reset", "Hide"]),
    ("EndGameRewardedPopup",
     [("BaseLayer", [("FirstPhase", "EX"), ("CollectRewardedPhase", "EX"), ("CollectNoRewardedPhase", "EX"),
                     ("CollectRewardedComplete", "EX"), ("CollectNoRewardedComplete", "EX")])],
     ["Reset", "CollectRewarded", "CollectNoRewarded"]),
    ("FlameController",
     [("BaseLayer", [("FlameHidden", "EX"), ("FlameHide", "EX"), ("FlameShow", "EX"), ("FlameShowing", "EX")])],
     ["Show", "Hide", "HideInstant"]),
    ("InGameBoosterButtonController",
     [("BaseLayer", [("Hidden", "EX"), ("Show", "EX"), ("Showing", "EX"), ("Hide", "EX")])],
     ["Show", "Hide", "HideInstant"]),
    ("InGameDiamondBonusController",
     [("BaseLayer", [("Desactivate", "EX"), ("Activate", "EX"), ("Click", "EX"), ("Complete", "EX"),
                     ("ActivateEnd", "EX")])],
     ["Blend:float", "Activate", "Reset", "Click", "Completed"]),
    ("LevelListItemAC",
     [("BaseLayer", [("Unlocked", "EX"), ("Completed", "EX"), ("Complete", "EX"),
                     ("RequiredCompletedLevelLocked", "EX"), ("RewardedAdLocked", "EX"),
                     ("RequiredCompletedLevelUnlock", "EX"), ("RewardedAdUnlock", "EX"), ("CategoryLocked", "EX"),
                     ("CategoryUnlock", "EX")]),
      ("FeedbackLayer", [("Normal", "EX"), ("Pressed", "EX"), ("PressedOver", "EX")])],
     ["RequiredCompletedLevelUnlock", "RewardedAdUnlock", "Complete", "CategoryUnlock", "CompletedInstant",
      "RequiredCompletedLevelLockedInstant", "CategoryLockedInstant", "RewardedAdLockedInstant", "FeedbackPressed",
      "FeedbackNormal", "UnlockedInstant"]),
    ("ListLevelMenuAC",
     [("BaseLayer", [("Visible", "EX"), ("CompleteCategory", "EX"), ("CategoryCompleted", "EX")])],
     ["CompleteCategory", "VisibleInstant"]),
    ("MissionPopupItemController",
     [("BaseLayer", [("Completed", "E"), ("Complete", ""), ("InProgress", "")])],
     ["Complete", "CompleteInstant", "InProgressInstant"]),
    ("MissionPopupItemControllerAC",
     [("BaseLayer", [("InProgress", "EUXMI"), ("Completed", "EUXMI"), ("Complete", "EUXMI")])],
     ["Complete", "CompleteInstant", "InProgressInstant"]),
    ("ShowHideAC",
     [("BaseLayer", [("Hidden", "E"), ("Shown", "E"), ("HiddenStart", "E"), ("Hide", ""), ("Show", "")])],
     ["Hide", "Show", "HideInstant", "ShowInstant"]),
    ("ShowHideLeftRightAC",
     [("BaseLayer", [("ShowLeftToRight", "EX"), ("HideLeftToRight", "EX"), ("Hidden", "EX"), ("Shown", "EX"),
                     ("HiddenStart", "EX"), ("ShowRightToLeft", "EX"), ("HideRightToLeft", "EX"),
                     ("DummyShowFadeIn", "EX"), ("DummyHideFadeOut", "EX"), ("DummyTransitionHidden", "EX"),
                     ("DummyTransitionShown", "EX")])],
     ["HideLeftToRight", "ShowLeftToRight", "HideInstant", "ShowInstant", "ShowRightToLeft", "HideRightToLeft",
      "ShowFadeIn", "HideFadeOut"]),
    ("SingleLevelItemAC",
     [("BaseLayer", [("Normal", "EX"), ("Pressed", "EX"), ("PressedOver", "EX")])],
     ["Click", "Normal"]),
]

# Letter, event name, state callback, flag getter; in the order the streams and callbacks are listed.
EVENTS = [("E", "Enter", "OnStateEnter", "GetEnter"), ("U", "Update", "OnStateUpdate", "GetUpdate"),
          ("X", "Exit", "OnStateExit", "GetExit"), ("M", "Move", "OnStateMove", "GetMove"),
          ("I", "IK", "OnStateIK", "GetIK")]


def crc32(name):
    crc = 0xFFFFFFFF
    for byte in name.encode("utf-8"):
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xEDB88320 if crc & 1 else crc >> 1
    crc ^= 0xFFFFFFFF
    return crc - (1 << 32) if crc & 0x80000000 else crc


def events_of(letters):
    for letter in letters:
        if letter not in "EUXMI":
            sys.exit(f"unknown event letter {letter!r}")
    return [e for e in EVENTS if e[0] in letters]


def parameters_of(family):
    result = []
    for entry in family[2]:
        name, _, kind = entry.partition(":")
        result.append((name, kind or "trigger"))
    return result


def dispatcher(family):
    name, layers, _ = family
    cls = f"{name}Dispatcher"
    out = [f"namespace ui::GeneratedEventDispatcher::{name} {{", "",
           f"// State events of the {name} animator; sits on the animator's object.",
           f"class {cls} : public engine::Behaviour {{", "public:",
           f"    {cls}() = default;", f"    {cls}(const {cls}&) = default;", ""]
    entries = []
    for layer, states in layers:
        for state, letters in states:
            events = events_of(letters)
            for index, (_, event, _, _) in enumerate(events):
                if index == 0:
                    out.append(f"    // {layer}{state}")
                stream = f"{layer}{state}{event}Subject"
                out.append(f"    StateEventSubject {stream};")
                heading = f"{layer}{state}" if index == 0 else ""
                entries.append(f'{{"{layer}", "{state}", StateEvent::{event}, "{stream}", "{heading}", &{cls}::{stream}}}')
    out += ["", "    // The streams in order, with their inspector headings.",
            f"    static const std::vector<DispatcherStream<{cls}>>& Streams();", "};", ""]
    out.append(f"inline const std::vector<DispatcherStream<{cls}>>& {cls}::Streams() {{")
    out.append(f"    static const std::vector<DispatcherStream<{cls}>> streams{{")
    out += [f"        {e}," for e in entries]
    out += ["    };", "    return streams;", "}", ""]
    out.append(f"}}  // namespace ui::GeneratedEventDispatcher::{name}")
    out.append("")
    for layer, states in layers:
        out.append(f"namespace ui::GeneratedEventDispatcher::{name}::{layer} {{")
        out.append("")
        for state, letters in states:
            sb = f"{layer}{state}SB"
            out.append(f"class {sb} : public StateBehaviourBase<{cls}> {{")
            out.append("public:")
            for _, event, callback, flag in events_of(letters):
                out.append(f"    void {callback}(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {{")
                out.append(f"        Raise({flag}(), animator, &{cls}::{layer}{state}{event}Subject);")
                out.append("    }")
            out.append("};")
            out.append("")
        out.append(f"}}  // namespace ui::GeneratedEventDispatcher::{name}::{layer}")
        out.append("")
    out.append(f"namespace ui::GeneratedEventDispatcher::{name} {{")
    out.append("")
    out.append("// Attaches each state's behaviour to the state of the same name and layer in the controller.")
    out.append("inline void AddStateBehaviours(engine::AnimatorController& controller) {")
    for layer, states in layers:
        for state, _ in states:
            out.append(f'    AttachStateBehaviour<{layer}::{layer}{state}SB>(controller, "{layer}", "{state}");')
    out += ["}", "", f"}}  // namespace ui::GeneratedEventDispatcher::{name}", ""]
    return out


def receiver(family):
    name = family[0]
    cls = f"{name}Receiver"
    params = parameters_of(family)
    out = [f"namespace ui::GeneratedParameterManipulation::{name} {{", "",
           f"// Drives the parameters of the {name} animator by id.",
           f"class {cls} : public BaseReceiverScript {{", "public:"]
    for p, _ in params:
        out.append(f'    static constexpr std::int32_t {p}Id = engine::Crc32("{p}");')
    out += ["", f"    {cls}() = default;", f"    {cls}(const {cls}&) = default;", "",
            "    std::shared_ptr<engine::Animator> GetAnimator() const { return animator_.Lock(); }",
            "    void SetAnimator(const std::shared_ptr<engine::Animator>& target) { animator_ = target; }", "",
            "    // Without an animator every operation raises engine::MissingReferenceException naming the receiver."]
    ops = []
    params_meta = []
    for p, kind in params:
        if kind == "float":
            out.append(f"    void {p}Set(float v) {{ Driven(animator_).SetFloat({p}Id, v); }}")
            out.append(f"    void {p}Reset() {{ {p}Set(0.0f); }}")
            out.append(f"    float {p}Get() const {{ return Driven(animator_).GetFloat({p}Id); }}")
            ops.append(f'{{"{p}Set", ClickableMarker::QKClickableFloat, "{p}", {p}Id, nullptr, &{cls}::{p}Set}}')
            ops.append(f'{{"{p}Reset", ClickableMarker::QKClickable, "{p}", {p}Id, &{cls}::{p}Reset, nullptr}}')
            params_meta.append(f'{{"{p}", {p}Id, ParameterKind::Float}}')
        elif kind == "trigger":
            out.append(f"    void {p}Set() {{ Driven(animator_).SetTrigger({p}Id); }}")
            out.append(f"    void {p}Reset() {{ Driven(animator_).ResetTrigger({p}Id); }}")
            out.append(f"    bool {p}Get() const {{ return Driven(animator_).GetBool({p}Id); }}")
            ops.append(f'{{"{p}Set", ClickableMarker::QKClickable, "{p}", {p}Id, &{cls}::{p}Set, nullptr}}')
            ops.append(f'{{"{p}Reset", ClickableMarker::QKClickable, "{p}", {p}Id, &{cls}::{p}Reset, nullptr}}')
            params_meta.append(f'{{"{p}", {p}Id, ParameterKind::Trigger}}')
        else:
            sys.exit(f"unknown parameter kind {kind!r} in {name}")
    out += ["", "    // The parameters in order, and the operations tools may invoke by hand.",
            "    static const std::vector<ReceiverParameter>& Parameters();",
            f"    static const std::vector<ClickableOperation<{cls}>>& ClickableOperations();", "",
            "protected:", "    void RemapReferences(const engine::ReferenceMap& map) override { map.Remap(animator_); }",
            "", "private:", "    engine::Ref<engine::Animator> animator_;", "};", ""]
    out.append(f"inline const std::vector<ReceiverParameter>& {cls}::Parameters() {{")
    out.append("    static const std::vector<ReceiverParameter> parameters{")
    out += [f"        {p}," for p in params_meta]
    out += ["    };", "    return parameters;", "}", ""]
    out.append(f"inline const std::vector<ClickableOperation<{cls}>>& {cls}::ClickableOperations() {{")
    out.append(f"    static const std::vector<ClickableOperation<{cls}>> operations{{")
    out += [f"        {o}," for o in ops]
    out += ["    };", "    return operations;", "}", ""]
    for p, _ in params:
        out.append(f'static_assert({cls}::{p}Id == {crc32(p)}, "CRC-32 of \\"{p}\\"");')
    out += ["", f"}}  // namespace ui::GeneratedParameterManipulation::{name}", ""]
    return out


def family_traits(family):
    name, layers, _ = family
    states = [f'{{"{layer}", "{state}"}}' for layer, ss in layers for state, _ in ss]
    return ["namespace ui::AnimatorFamilies {", "",
            f"struct {name} {{",
            f'    static constexpr std::string_view Name = "{name}";',
            f"    using Dispatcher = GeneratedEventDispatcher::{name}::{name}Dispatcher;",
            f"    using Receiver = GeneratedParameterManipulation::{name}::{name}Receiver;",
            "    // Every state of every layer, in table order.",
            f"    static constexpr FamilyState States[] = {{{', '.join(states)}}};",
            "    static void AddStateBehaviours(engine::AnimatorController& controller) {",
            f"        GeneratedEventDispatcher::{name}::AddStateBehaviours(controller);", "    }", "};", "",
            "}  // namespace ui::AnimatorFamilies", ""]


HEADING = ["// Generated by scripts/generate_animator_bindings.py from its table of animator families. Do not edit;",
           "// change the table and run the script again.", "#pragma once", ""]


def file_name(name):
    # ButtonFeedbackAC -> button_feedback_ac, Button_Shadow -> button_shadow
    words = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", name.replace("_", ""))
    words = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1_\2", words)
    return words.lower() + ".h"


def family_header(family):
    lines = HEADING + ["#include <cstdint>", "#include <memory>", "#include <string_view>", "#include <vector>", "",
                       '#include "platform/engine/animator.h"', '#include "platform/engine/object.h"',
                       '#include "ui/animator/animator_binding.h"', ""]
    return lines + dispatcher(family) + receiver(family) + family_traits(family)


def all_families_header(names):
    lines = HEADING + ["#include <tuple>", ""]
    lines += [f'#include "ui/animator/generated/{file_name(name)}"' for name in names]
    lines += ["", "namespace ui::AnimatorFamilies {", "",
              "// Every family, for code that walks them all.",
              "using All = std::tuple<" + ", ".join(names) + ">;", "",
              "}  // namespace ui::AnimatorFamilies", ""]
    return lines


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=root / "ui" / "animator" / "generated",
                        help="folder to write the headers into (default: %(default)s)")
    out = parser.parse_args().out
    names = [family[0] for family in FAMILIES]
    files = {file_name(family[0]): family_header(family) for family in FAMILIES}
    if len(files) != len(FAMILIES) or "all_families.h" in files:
        sys.exit("two families map to the same header name")
    files["all_families.h"] = all_families_header(names)

    out.mkdir(parents=True, exist_ok=True)
    for stale in sorted(set(p.name for p in out.glob("*.h")) - set(files)):
        (out / stale).unlink()
        print(f"removed {out / stale}")
    for name, lines in files.items():
        (out / name).write_text("\n".join(lines))
    print(f"wrote {len(files)} headers to {out}")


if __name__ == "__main__":
    main()
