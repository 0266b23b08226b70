# GPIO pins and ADC inputs, live display slots and automatic fan control of the simulated module.
target_sources(simsupport PRIVATE
    simgpio.cpp simgpio.h
    simlivedisplay.cpp simlivedisplay.h
    simfancontrol.cpp simfancontrol.h
)
