/*
 * Answers each operator dialog from queued scripted answers instead of showing it. Each call
 * records what would have been shown, passes the record to the echo callback when one is set, and
 * then takes the front of its own queue. When that queue is empty it falls back to a default: the
 * configured one, 0, an empty path or nullopt. texts() later gives back the messages and questions
 * in the order shown.
 */
#include "platform/operator.h"

namespace vx {

namespace {
// Answers are consumed oldest first; an empty queue gives nullopt, so the caller picks its
// default.
template <class T> std::optional<T> takeFront(std::vector<T>& q) {
    if (q.empty()) return std::nullopt;
    T v = std::move(q.front());
    q.erase(q.begin());
    return v;
}
} // namespace

void ScriptedOperator::record(ShownItem item) {
    shown_.push_back(item);
    // The callback gets the stored copy, after it has been added.
    if (echo_) echo_(shown_.back());
}

// Choices, inputs and dialogs are left out.
std::vector<std::string> ScriptedOperator::texts() const {
    std::vector<std::string> out;
    for (const auto& s : shown_)
        if (s.type == ShownItem::Type::Message || s.type == ShownItem::Type::Question)
            out.push_back(s.text);
    return out;
}

void ScriptedOperator::message(MessageKind kind, const std::string& text) {
    record({ShownItem::Type::Message, kind, text});
}

void ScriptedOperator::messageWithDetail(MessageKind kind, const std::string& text,
                                         const std::string& detail) {
    record({ShownItem::Type::Message, kind, text, detail});
}

bool ScriptedOperator::ask(MessageKind kind, const std::string& text) {
    record({ShownItem::Type::Question, kind, text});
    auto a = takeFront(answers_);
    // With no answer queued, defaults_.yes decides.
    return a ? *a : defaults_.yes;
}

int ScriptedOperator::choose(MessageKind kind, const std::string& text, const std::string& detail,
                             const std::vector<std::string>& choices, bool) {
    record({ShownItem::Type::Choice, kind, text, detail});
    const std::optional<int> c = takeFront(choices_);
    // No queued answer, or one outside the list (e.g. 3 with two choices), gives 0, the first
    // choice. enterChooses is ignored.
    return c && *c >= 0 && *c < int(choices.size()) ? *c : 0;
}

std::optional<std::string> ScriptedOperator::inputBox(const std::string& caption,
                                                      const std::string& prompt,
                                                      const std::string&) {
    // Caption and prompt are recorded as one text joined by '|', e.g. "Rename|New name:". The
    // initial text is not used.
    record({ShownItem::Type::Input, MessageKind::Plain, caption + "|" + prompt});
    auto a = takeFront(inputs_);
    return a ? *a : defaults_.input;
}

std::optional<std::string> ScriptedOperator::openFileName(const FileDialogSpec& spec) {
    record({ShownItem::Type::OpenDialog, MessageKind::Plain, spec.title});
    // The whole spec is kept in dialogs_, beside the title recorded in shown_.
    dialogs_.push_back(spec);
    auto a = takeFront(files_);
    return a ? *a : defaults_.file;
}

std::optional<std::string> ScriptedOperator::saveFileName(const FileDialogSpec& spec) {
    record({ShownItem::Type::SaveDialog, MessageKind::Plain, spec.title});
    dialogs_.push_back(spec);
    auto a = takeFront(files_);
    return a ? *a : defaults_.file;
}

std::optional<ChosenFile> ScriptedOperator::saveFileAndFilter(const FileDialogSpec& spec) {
    std::optional<std::string> path = saveFileName(spec);
    // The filter is taken even when the file answer is nullopt, so the two queues stay in step. A
    // missing filter gives 0.
    const std::optional<int> filter = takeFront(filters_);
    if (!path) return std::nullopt;
    return ChosenFile{*path, filter.value_or(0)};
}

std::string ScriptedOperator::chooseFolder(const std::string& title, const std::string&, bool) {
    record({ShownItem::Type::FolderDialog, MessageKind::Plain, title});
    auto a = takeFront(folders_);
    // With none queued the answer is an empty string.
    return a ? *a : std::string();
}

std::optional<uint32_t> ScriptedOperator::chooseColour(uint32_t) {
    record({ShownItem::Type::ColourDialog, MessageKind::Plain, "Colour"});
    auto a = takeFront(colours_);
    // With none queued the result is nullopt.
    return a ? *a : std::nullopt;
}

} // namespace vx
