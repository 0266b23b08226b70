# A step run again and again on a thread of its own, for tests of calls disturbed at any moment.
target_sources(simsupport PRIVATE backgroundloop.h)
