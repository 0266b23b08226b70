# Folders of links for tests of saves to a name that is a link.
target_sources(simsupport PRIVATE linkedsaves.h)
