#pragma once

class CTransitionParam;

// The ranges a transition's values can take (what its settings dialog offers), by type 0..17.
struct CTransitionValueRange
{
    int min1, max1;
    int min2, max2; // 0, 0 for one-value types; 0, 1 for flags
};
const CTransitionValueRange* TransitionValueRange(int type);

// Sets the one or two values of a transition 0..17 as its class's SetParam does (unchecked).
void SetTransitionValues(CTransitionParam& param, int first, int second);

// Holds values read from a file to their ranges; true when something changed.
bool ClampTransitionValues(CTransitionParam& param);
