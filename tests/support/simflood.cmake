target_sources(simsupport PRIVATE simflood.cpp simflood.h)
