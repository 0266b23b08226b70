# A pipe whose far end comes late, for tests of opens that must never wait.
target_sources(simsupport PRIVATE latepipepeer.h)
