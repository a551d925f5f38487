#pragma once

#include "platform/operator.h"

#include <QString>

class QWidget;

namespace vx {

// Real dialogs: message boxes titled with the application title, input boxes, file, folder and
// colour dialogs, the wait cursor and the system beep.
class QtOperator : public Operator {
public:
    // parent: the window dialogs are centred on (may be null); title: the message boxes' title,
    // the application's display name when empty.
    explicit QtOperator(QWidget* parent = nullptr, QString title = {});
    void setParent(QWidget* parent) { parent_ = parent; }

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
    void setBusyCursor(bool busy) override;
    void beep() override;

private:
    QString title() const;
    std::optional<ChosenFile> fileDialog(const FileDialogSpec& spec, bool save);
    // The window a box is shown over: the active one, else the main window.
    QWidget* owner() const;
    QWidget* parent_;
    QString title_;
    bool busy_ = false;
};

// Colour values keep red in the low byte.
uint32_t colourValue(int red, int green, int blue);
void colourParts(uint32_t value, int& red, int& green, int& blue);

} // namespace vx
