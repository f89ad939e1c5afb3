#pragma once
// Which of the main window's commands have work behind them. The code that creates a
// command registers its handler here; a command with none (its part of the program is
// not built yet) stays disabled, and the enabling rules go through SetEnabled, so no rule
// can switch on a command that would do nothing.
#include <QAction>
#include <functional>

namespace CommandRegister {

// Connects the command to its handler, marks it as wired and enables it.
void Wire(QAction *action, QObject *context, std::function<void()> handler);
template <class Receiver>
void Wire(QAction *action, Receiver *receiver, void (Receiver::*slot)())
{
    Wire(action, receiver, [receiver, slot] { (receiver->*slot)(); });
}
// A command whose work the toolkit does (a dock's or toolbar's show item, a check item
// whose state is read elsewhere): wired as it stands.
void MarkWired(QAction *action);
// A command created without its work: disabled until Wire is called for it.
void MarkUnwired(QAction *action);
bool IsWired(const QAction *action);

// The enabling rule's verdict, kept off for a command without work. A widget or an action
// that is not a command (no register entry) follows `on` as it is.
void SetEnabled(QObject *actionOrWidget, bool on);

}
