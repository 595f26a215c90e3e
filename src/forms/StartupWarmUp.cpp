#include "forms/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

StartupWarmUp::StartupWarmUp()
    : work(std::async(std::launch::async, [] {
          // Thread-safe: should Qt come first, it only repeats the set-up.
          FcInit();
          return SkinPictures::decodeAll();
      }))
{
}

// (A future from std::async waits for its thread when it is destroyed.)
StartupWarmUp::~StartupWarmUp() = default;

SkinPictures StartupWarmUp::takeSkinPictures() { return work.get(); }
