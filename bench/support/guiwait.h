#ifndef GUIWAIT_H
#define GUIWAIT_H

#include <chrono>
#include <functional>

// Runs the GUI thread's event loop while a benchmark waits for the program,
// so that the program runs as it would on its own. Nothing polls: the
// condition is checked again only when something pokes the wait, which the
// benchmarks' observers do whenever what they watch changes.
namespace GuiWait {

// Runs the event loop until the condition holds or the timeout has passed;
// returns the condition.
bool Until(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

// Runs the event loop for the given time.
void For(std::chrono::milliseconds duration);

// Any thread: something that the current condition may depend on changed.
void Poke();

} // namespace GuiWait

#endif
