/*
 * Defines the single log hook that the music code shares.
 */
#include "model/musiclog.h"

CLogHook g_MusicLog;
