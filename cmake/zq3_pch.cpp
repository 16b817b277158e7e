// The shared precompiled header needs one source file to belong to.
