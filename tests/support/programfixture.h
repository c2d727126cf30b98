#ifndef PROGRAMFIXTURE_H
#define PROGRAMFIXTURE_H

#include <chrono>
#include <memory>

class ProgressRecorder;
class TForm;

// The program as start-up leaves it: both forms created in order, the main
// window shown. Each test starts from a fresh pair and ends by waiting for
// any run to finish and destroying them, so that no window and no worker is
// left behind.
class ProgramFixture
{
public:
    static void CreateForms();
    static void DestroyForms();

    // Clicks Start as a user would.
    static void ClickStart();
    static void ClickCancel();
    // What a window manager sends when the user clicks a frame's close box,
    // delivered through the window as Qt delivers the real one.
    static void ClickCloseBox(TForm *form);

    // A recorder of the dialog's steps.
    static std::unique_ptr<ProgressRecorder> RecordProgress();

    // Waits until the program is idle (ProgramForms::IsIdle).
    static bool WaitForIdle(std::chrono::milliseconds timeout = std::chrono::seconds(15));
};

#endif
