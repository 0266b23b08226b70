# The model the simulated module plays, read from its version text.
target_sources(simsupport PRIVATE simmodelfamily.cpp simmodelfamily.h)
