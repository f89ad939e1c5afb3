#pragma once
// Waiting on the interface thread for an asynchronous answer (the web engine's callbacks)
// while the thread's events keep running.
#include <functional>

// Processes events until done() holds or ms milliseconds have passed; returns done().
bool WaitUntil(const std::function<bool()> &done, int ms);
