// The one source of the target that makes the test binaries' precompiled
// header; it holds nothing of its own.
