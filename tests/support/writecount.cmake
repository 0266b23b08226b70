# The write calls the system has counted for the test process.
target_sources(simsupport PRIVATE writecount.h)
