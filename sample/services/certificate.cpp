/*
 * Makes a P-256 key and a certificate that this key signs itself, puts the given name into the
 * subject alternative name, and writes both as PEM files.
 */
#include "services/certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "base/error.h"
#include "base/raii.h"

namespace Pexa::StandIn {

Certificate MakeCertificate(const fs::path& folder, const std::string& name) {
  constexpr long kOneDay = 24 * 60 * 60;
  const CHandle<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  const CHandle<X509, X509_free> x509(X509_new());
  X509_set_version(x509.get(), X509_VERSION_3);
  // Valid from a day ago until a day from now, so a clock that is slightly behind still accepts
  // it.
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -kOneDay);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), kOneDay);
  X509_set_pubkey(x509.get(), key.get());
  X509_NAME* subject = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC, AsBytes("Stand-in").data(), -1, -1, 0);
  X509_set_issuer_name(x509.get(), subject);
  const CHandle<X509_EXTENSION, X509_EXTENSION_free> names(
      X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, name.c_str()));

  CreateFolder(folder);
  Certificate files{folder / "certificate.pem", folder / "key.pem"};
  const auto open = [](const fs::path& path) {
    return CHandle<BIO, BIO_free>(BIO_new_file(path.c_str(), "w"));
  };
  // The signature covers the extensions, so the name is added before signing. The first failing
  // step skips the rest. The temporary files close at the end of this condition, before the paths
  // are returned.
  if (!names || !X509_add_ext(x509.get(), names.get(), -1) ||
      !X509_sign(x509.get(), key.get(), EVP_sha256()) ||
      !PEM_write_bio_X509(open(files.certificate).get(), x509.get()) ||
      !PEM_write_bio_PrivateKey(open(files.key).get(), key.get(), nullptr, nullptr, 0, nullptr,
                                nullptr)) {
    throw IoError("cannot make a certificate for {}", name);
  }
  return files;
}

}  // namespace Pexa::StandIn
