#pragma once

#include "model/log.h"

// Where the music code's log lines go.
extern CLogHook g_MusicLog;
