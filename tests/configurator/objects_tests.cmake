# Tests of the object editor, the rule editor and the main window.
tirvon_add_test(test_object_config SOURCES test_object_config.cpp LIBS config_core)
tirvon_add_test(test_rule_composer SOURCES test_rule_composer.cpp LIBS config_core)
tirvon_add_test(test_configurator_window SOURCES test_configurator_window.cpp LIBS config_core)
# The station's about window, and the tolerance the object editor's hint names
# checked against the station's code.
tirvon_add_test(test_station_seams SOURCES test_station_seams.cpp LIBS vartel_core)
