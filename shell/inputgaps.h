// A debug measure of how long the window's thread leaves input waiting,
// switched on by SNAPFIT_INPUT_GAPS=FILE (off otherwise, at no cost). While
// on, a 10 ms timer keeps events flowing, and every event the thread handles
// is timed. FILE gets a line for every gap of 20 ms or more between two
// handled events (the thread was busy elsewhere: in a paint or a handler),
// "gap MS end T", and for every key press or click handled 20 ms or more
// after it reached the X server, "input-delay MS at T" (T: the monotonic
// clock in ms, for measuring a stretch of time); at the end the longest of
// each.
#pragma once

// Starts the measure when the variable names a file; called once the
// application object exists.
void StartInputGapMeter();
// Writes the longest gap and delay and stops.
void StopInputGapMeter();
