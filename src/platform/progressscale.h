#pragma once

// A run's progress as the encoder reports it and the output page and the time-left display show it:
// 0 at the start of the work, kProgressMax once it is all done.
inline constexpr int kProgressMax = 65535;
