// Compression is the platform layer's: the rest of the program reads and writes compressed files through it
// (platform/archive, platform/AtomicFile).
#error "zconf.h is reserved to the platform layer"
