/*
 * Gives the width and height of each banner size.
 */
#include "sdk/ads/ad_types.h"

namespace sdk {

AdSizePixels pixelsOf(AdSize size) {
  switch (size) {
    case AdSize::Banner:
      return {320, 50};
    case AdSize::LargeBanner:
      return {320, 100};
    case AdSize::MediumRectangle:
      return {300, 250};
  }
  // Reached only by a value outside the enumerators.
  return {320, 50};
}

}  // namespace sdk
