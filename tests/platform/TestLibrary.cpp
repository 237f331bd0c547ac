// A tiny shared library for the loader test.
extern "C" __attribute__((visibility("default"))) int PlatformTestAnswer() { return 42; }
