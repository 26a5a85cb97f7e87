#pragma once

#include <utility>
#include <vector>

// A slideshow's frame count, the basis of every duration, the render and the progress.
// After each picture: trunc((still + transition) x fps + the frames before it), whole seconds, so the
// losses add up picture by picture.
int FramesAfterPicture(double fps, int framesBefore, int still, int transition);
// The opening picture has no transition in: all of its transition time but one second goes.
int FramesWithOpening(double fps, int frames, int firstTransition);

// How far the opening moves every later picture: the frames FramesWithOpening adds to any count.
int OpeningShift(double fps, int firstTransition);
// The whole seconds that frames last in a video written at the frame-rate index's exact rate, as a
// player counts them (29.97 is written as 30000/1001).
int VideoSeconds(long long frames, int frameRateIndex);
double VideoSecondsExact(long long frames, int frameRateIndex);

// The frames each picture takes, in show order, from (still, transition) seconds: picture 0 carries
// the opening's correction, so the counts add up to the slideshow's count.
std::vector<int> PictureFrameCounts(double fps, const std::vector<std::pair<int, int>>& times);
