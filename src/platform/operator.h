#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The kind of a message box, which gives its icon and title.
enum class MessageKind { Plain, Information, Warning, Error, Confirmation };

// One filter of a file dialog: its name and pattern.
struct FileFilter {
    std::string name;    // "Bitmap File"
    std::string pattern; // "BMP"
};

// An open or save dialog as the windows configure it.
struct FileDialogSpec {
    std::string title;
    std::string filterName;              // "Results Files"
    std::string filterPattern;           // "*.RF"
    std::vector<FileFilter> moreFilters; // further filters after the first, in order
    std::string defaultExtension;        // "RF", appended when the typed name has none
    std::string startFolder;             // empty: wherever the dialog was last
    bool overwritePrompt = false;
    bool pathMustExist = false;
    bool hideReadOnly = false;     // no "open as read-only" choice
    bool noReadOnlyReturn = false; // a read-only file cannot be chosen
};

// A file chosen in a dialog, with the filter it was chosen under (0: the first).
struct ChosenFile {
    std::string path;
    int filter = 0;
};

// The operator seam: every message box, question, input box and standard dialog. The core never
// shows a window itself; the Qt implementation shows real dialogs, the scripted one answers from a
// queue and records every text, in order.
class Operator {
public:
    virtual ~Operator() = default;

    // A box with one OK button.
    virtual void message(MessageKind kind, const std::string& text) = 0;
    // The same box with what the operator needs to put it right beneath the text; the text stays
    // the system's own.
    virtual void messageWithDetail(MessageKind kind, const std::string& text,
                                   const std::string& detail) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool ask(MessageKind kind, const std::string& text) = 0;
    // A box with the text, the detail beneath it, and a button for each choice ("&" before a
    // button's letter), the first the default unless enterChooses is false (then Enter chooses
    // nothing: a box that must be read before it is answered); the index of the choice made.
    // Closing the box (Esc) makes the last choice, so the last is the one that leaves things as
    // they are.
    virtual int choose(MessageKind kind, const std::string& text, const std::string& detail,
                       const std::vector<std::string>& choices, bool enterChooses = true) = 0;
    // An input box; std::nullopt when cancelled.
    virtual std::optional<std::string>
    inputBox(const std::string& caption, const std::string& prompt, const std::string& initial) = 0;
    // Open and save dialogs; std::nullopt when cancelled.
    virtual std::optional<std::string> openFileName(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogSpec& spec) = 0;
    // A save dialog whose caller needs to know which of its filters was chosen.
    virtual std::optional<ChosenFile> saveFileAndFilter(const FileDialogSpec& spec) {
        std::optional<std::string> path = saveFileName(spec);
        if (!path) return std::nullopt;
        return ChosenFile{*path, 0};
    }
    // Folder browser; empty when cancelled.
    virtual std::string chooseFolder(const std::string& title, const std::string& initial,
                                     bool allowNewFolder) = 0;
    // Colour dialog with a colour value (red in the low byte); std::nullopt when cancelled.
    virtual std::optional<uint32_t> chooseColour(uint32_t initial) = 0;

    // The hourglass pointer while a unit switches, and the system beep.
    virtual void setBusyCursor(bool busy) = 0;
    virtual void beep() = 0;
};

// One thing the operator was shown, for tests and headless runs.
struct ShownItem {
    enum class Type {
        Message,
        Question,
        Choice,
        Input,
        OpenDialog,
        SaveDialog,
        FolderDialog,
        ColourDialog
    };
    Type type;
    MessageKind kind = MessageKind::Plain;
    std::string text;        // message or question text, input caption + "|" + prompt, dialog title
    std::string detail = {}; // beneath a message's text
};

// Answers from a queue; records every text shown. A question with no scripted answer is answered
// by the default given at construction (headless runs document theirs), and is recorded as such.
class ScriptedOperator : public Operator {
public:
    struct Defaults {
        bool yes = true;
        std::optional<std::string> input; // nullopt: cancel input boxes
        std::optional<std::string> file;  // nullopt: cancel file dialogs
    };
    ScriptedOperator() = default;
    explicit ScriptedOperator(Defaults d) : defaults_(std::move(d)) {}

    // Queued answers, consumed in order by the matching kind of box.
    void queueAnswer(bool yes) { answers_.push_back(yes); }
    // The index the next choice box returns; with none queued, the first choice.
    void queueChoice(int choice) { choices_.push_back(choice); }
    void queueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
    void queueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
    // The filter the next save dialog that tells its filter returns with (0 when none queued).
    void queueFilter(int filter) { filters_.push_back(filter); }
    void queueFolder(std::string folder) { folders_.push_back(std::move(folder)); }
    void queueColour(std::optional<uint32_t> c) { colours_.push_back(c); }

    // Every text shown, in order (messages and questions; inputs and dialogs by their caption).
    const std::vector<ShownItem>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }
    // Optional observer, for headless runs that print every message as it is shown.
    void setEcho(std::function<void(const ShownItem&)> echo) { echo_ = std::move(echo); }

    bool busyCursor() const { return busy_; }
    int beeps() const { return beeps_; }
    const std::vector<FileDialogSpec>& dialogs() const { return dialogs_; }

    void message(MessageKind kind, const std::string& text) override;
    void messageWithDetail(MessageKind kind, const std::string& text,
                           const std::string& detail) override;
    bool ask(MessageKind kind, const std::string& text) override;
    int choose(MessageKind kind, const std::string& text, const std::string& detail,
               const std::vector<std::string>& choices, bool enterChooses = true) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> openFileName(const FileDialogSpec& spec) override;
    std::optional<std::string> saveFileName(const FileDialogSpec& spec) override;
    std::optional<ChosenFile> saveFileAndFilter(const FileDialogSpec& spec) override;
    std::string chooseFolder(const std::string& title, const std::string& initial,
                             bool allowNewFolder) override;
    std::optional<uint32_t> chooseColour(uint32_t initial) override;
    void setBusyCursor(bool busy) override { busy_ = busy; }
    void beep() override { ++beeps_; }

private:
    void record(ShownItem item);
    Defaults defaults_;
    std::vector<bool> answers_;
    std::vector<int> choices_;
    std::vector<std::optional<std::string>> inputs_;
    std::vector<std::optional<std::string>> files_;
    std::vector<int> filters_;
    std::vector<std::string> folders_;
    std::vector<std::optional<uint32_t>> colours_;
    std::vector<ShownItem> shown_;
    std::vector<FileDialogSpec> dialogs_;
    std::function<void(const ShownItem&)> echo_;
    bool busy_ = false;
    int beeps_ = 0;
};

} // namespace vx
