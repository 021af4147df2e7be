// A self-pipe that ends the layer's blocking waits when a signal asks the program to
// close: the handler writes one byte, and every wait also watches the read end, so a
// signal that lands just before a wait begins is not slept through.
#pragma once

// Makes the pipe (idempotent; both ends non-blocking and closed on exec). False when
// the system refuses; the waits then only end by their own time or EINTR.
bool SignalWakeOpen();
// The read end for poll, -1 when there is none.
int SignalWakeFd();
// Async-signal-safe: one byte into the pipe; a full pipe is already readable.
void SignalWakeNotify();
// Empties the pipe. Take the wake-ups before looking at what they announce, so one
// that arrives in between is still pending for the next wait.
void SignalWakeDrain();
