#pragma once

namespace vx {

struct Setup;

enum class IecPreset { DomesticCommercial, Industrial };

// Fills a Standard scan of 80 to 1000 MHz with 1 kHz AM at 3 V/m (Domestic + Commercial) or
// 10 V/m (Industrial); the panel shown stays as it is.
void applyIecPreset(Setup& setup, IecPreset preset);

} // namespace vx
