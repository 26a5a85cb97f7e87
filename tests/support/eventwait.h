#pragma once

// How long a test waits for an event before it gives up. Generous: on a machine loaded by other
// builds a thread may be held back for seconds, and a wait that sees its event returns at once.
constexpr int kEventWaitMs = 60000;
