// The manual's driver for the product: the product's editor written as an
// HTML manual with its pictures.
//
//   WriteProductManual(folder, error)
//           makes the product in this process as a VST3 host makes it (its
//           adapter initialised, set up and processing), starts its
//           module's GUI on the current display, opens the editor at its
//           first size, shows it and lets it settle, writes
//           <folder>/index.html and <folder>/images/ (WriteManualPage),
//           then closes the editor and ends the instance. The pictures are
//           drawn in software, so they do not depend on a GL driver.
//           Nothing is written outside the folder. False with the reason
//           when a step fails (no display, no editor, the page's error).
//
// The calling thread becomes the host's user-interface thread for the call.
#pragma once

#include <string>

namespace zmanual {

bool WriteProductManual(const std::string& folder, std::string& error);

}  // namespace zmanual
