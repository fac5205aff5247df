// The audio tests' loopback engine, built into this executable too.
#include "../../audio/LoopbackSoundEngine.cpp"
