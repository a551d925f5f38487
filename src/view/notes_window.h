#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vx {

class Station;

// The Notes window: eight lines of notes about the test, saved in the results file and printed
// on the plot report. Modal; "Exit" keeps what the memo holds, closing it any other way keeps the
// notes as they were.
class NotesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMemoMaxLength = 540;

    explicit NotesWindow(Station& station, QWidget* parent = nullptr);

    void keepNotes();  // "Exit"
    void clearNotes(); // "Clear"

    QGroupBox* notesGroup;
    QPlainTextEdit* notesMemo;
    QPushButton *exitButton, *clearButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showNotes();
    // Typing or pasting past the memo's length is cut off at the length.
    void limitLength(int position, int added);
    Station& st_;
    bool filling_ = false;
};

} // namespace vx
