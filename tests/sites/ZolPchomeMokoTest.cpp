// PLACEHOLDER: replaced by the family's helper.
#include <gtest/gtest.h>
