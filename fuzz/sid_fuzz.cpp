// Feeds arbitrary bytes to every SID text parser and to the binary reader,
// and checks that whatever they accept prints and parses back consistently.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "base/osutil.h"
#include "log.h"
#include "sid.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// A SID that a parser accepted must survive its own exact forms.
void Exercise(const vexa::SID& sid) {
  std::string text = sid.toMSString();
  std::string dn = sid.toDN();
  if (sid.isNull()) {
    Check(text == "<NULL>" && dn == "<SID=>");
    return;
  }
  unsigned int count = sid.getBytes()[1];
  Check(count <= 15 && sid.getLength() == 8 + 4 * count);

  vexa::SID fromDN;
  fromDN.fromExtendedDN(dn);
  Check(fromDN.toDN() == dn);
  vexa::SID fromEscaped;
  fromEscaped.fromEscapedString(sid.toEscapedString());
  Check(fromEscaped.toDN() == dn);

  sid.isDomainSID();
  sid.isBuiltinGroupSID();
  vexa::SID domain = sid.domainSID();
  Check(domain.isNull() || domain.getLength() + 4 == sid.getLength());
  for (unsigned int i = 0; i <= 16; ++i) sid.getSubAuthority(i);
}

template <typename Parse>
void TryParser(const std::string& text, Parse parse) {
  vexa::SID sid;
  try {
    parse(sid, text);
  } catch (const BaseException&) {
    return;
  }
  Exercise(sid);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Bad input logs on every run; keep the fuzzer's output to its findings.
  vexa::Logger::GetLogger("")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("")->setMemoryLevel(vexa::Logger::DISABLED);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  Exercise(vexa::SID(text));
  TryParser(text, [](vexa::SID& s, const std::string& t) { s.fromMSString(t); });
  TryParser(text, [](vexa::SID& s, const std::string& t) { s.fromExtendedDN(t); });
  TryParser(text, [](vexa::SID& s, const std::string& t) { s.fromEscapedString(t); });
  TryParser(text, [](vexa::SID& s, const std::string& t) { s.fromB64String(t); });
  // Prefixes that steer the input into each parser's deeper paths.
  TryParser("S-" + text, [](vexa::SID& s, const std::string& t) { s.fromMSString(t); });
  TryParser("<SID=" + text, [](vexa::SID& s, const std::string& t) { s.fromExtendedDN(t); });
  TryParser("A" + text + "==", [](vexa::SID& s, const std::string& t) { s.fromB64String(t); });

  vexa::SID binary;
  if (binary.init(data, static_cast<unsigned int>(size))) Exercise(binary);
  binary.init(nullptr, static_cast<unsigned int>(size));
  return 0;
}
