// The machine's life as a whole: start, stop, and a fresh core for tests.
#pragma once

namespace platform {

// Starts every part from Settings(); StopMachine undoes it. Safe to call again
// after StopMachine (tests start a fresh machine per case).
void StartMachine();
void StopMachine();

// Stops the core if it runs and starts it again from Settings(): fresh
// memory, vectors, PIC, timer, clock at 0, DOS memory. The other parts are
// not touched (tests of the core need none of them).
void ResetCore();

// ConfigureMachine's second half: restarts whatever runs (the whole machine,
// or only the core) so that it matches the new settings.
void RestartRunningMachine();

}  // namespace platform
