// Throw-away TLS identities for servers on loopback.
#pragma once

#include <string>

#include "base/files.h"

namespace Pexa::StandIn {

// Two PEM files. A client trusts the server by taking `certificate` as its CA file.
struct Certificate {
  fs::path certificate;
  fs::path key;
};

// Writes a new self-signed certificate into `folder`. `name` is whom it is for, such as
// "IP:127.0.0.1" or "DNS:example.test".
Certificate MakeCertificate(const fs::path& folder, const std::string& name = "IP:127.0.0.1");

}  // namespace Pexa::StandIn
