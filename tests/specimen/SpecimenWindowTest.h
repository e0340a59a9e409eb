#pragma once

#include "FeatureWindowTest.h"

#include "specimen/ui/SpecimenForms.h"

namespace lis::test {

// The specimen windows opened from the main window of the demo hospital, as a user of the demo.
class SpecimenWindowTest : public FeatureWindowTest {
protected:
    SpecimenWindowTest()
        : FeatureWindowTest(registerSpecimen)
    {
    }
};

} // namespace lis::test
