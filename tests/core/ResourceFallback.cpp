// Until the embedded resources are part of the build, the core tests read the groove catalogues
// from the files the groove generator wrote into the build tree, as the pattern tests do.
#include "pattern/ResourceFallback.cpp"
