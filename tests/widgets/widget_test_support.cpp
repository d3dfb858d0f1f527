/*
 * Defines the one tick count that all FakeClock objects share.
 */
#include "widget_test_support.h"

uint32_t widgettest::FakeClock::sNow = 0;
