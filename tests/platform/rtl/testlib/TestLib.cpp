// A library for the loader tests to find and call.
extern "C" __attribute__((visibility("default"))) int TestLibAnswer() { return 42; }
