// Feeds arbitrary bytes to the GUID, hex, DN, OID and Int64 text functions.
// Bad input may only raise the exceptions these functions document; what a
// parser accepts must print and parse back to the same value, and every
// escape must unescape to the text it came from.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/dn.h"
#include "base/guid.h"
#include "error_util.h"
#include "file_util.h"
#include "int64.h"
#include "log.h"
#include "oid.h"

namespace {

// Aborts rather than using assert, so a broken property still ends the run, and libFuzzer reports
// the input, in a build with NDEBUG.
void Check(bool ok) {
  if (!ok) abort();
}

// Takes a value already parsed and requires each text form to lead back to it. The second
// fromString reuses back, so it must replace the value the first one stored.
void CheckGuidForms(const vexa::Guid& g) {
  vexa::Guid back;
  back.fromString(g.toString());
  Check(back == g);
  back.fromString(g.toMSString());
  Check(back == g);
  Check(vexa::Guid(g.toDN()) == g);
  Check(vexa::Guid::isValidGuidStringFormat(g.toMSString().c_str()));
  // 48 is three characters for each of the 16 bytes.
  Check(vexa::Guid(g).toEscapedString().size() == 48);  // not a const member
}

void FuzzGuid(const std::string& text, const uint8_t* data, size_t size) {
  vexa::Guid g;
  // This call stands outside any try block, so fromString has to take whatever text comes; an
  // exception here would end the run.
  g.fromString(text);
  CheckGuidForms(g);

  // Kept for two uses: the comparison after a refused fromExtendedDN, and the insert into the list
  // further down.
  const vexa::Guid before = g;
  try {
    g.fromExtendedDN(text);
    CheckGuidForms(g);
  } catch (const vexa::BadDataException&) {
    Check(g == before);  // a refused text leaves the value alone
  }
  try {
    vexa::Guid parsed(text);
    CheckGuidForms(parsed);
  } catch (const vexa::BadDataException&) {
  }
  try {
    // The prefix gets the input past the opening of the syntax, which arbitrary bytes would seldom
    // spell. The result is not compared with anything.
    g.fromExtendedDN("<GUID=" + text);
  } catch (const vexa::BadDataException&) {
  }
  try {
    // The text is taken as raw bytes here, not as hex digits: its first 16 become the value, and
    // only a shorter text may be refused. The memcmp relies on that, since it reads 16 bytes of
    // text.
    g.fromHexValue(text);
    Check(memcmp(g.data(), text.data(), 16) == 0);
  } catch (const vexa::BadDataException&) {
    Check(text.size() < 16);
  }

  const std::string swapped = vexa::Guid::swapBytesMSGuid(text);
  // Swapping twice must restore a text of any length, including one that is no GUID at all.
  Check(vexa::Guid::swapBytesMSGuid(swapped) == text);
  vexa::Guid::isValidGuidStringFormat(text.c_str());

  // The first 16 bytes serve as the namespace and the rest as the name, which is empty at exactly
  // 16. A shorter text would make substr(16) throw.
  if (size >= 16) {
    boost::uuids::uuid ns;
    memcpy(ns.data, data, 16);
    g.generateByName(ns, text.substr(16));
    // A name-based SHA-1 UUID carries version 5 in the high half of byte 6 and the variant bits 10
    // at the top of byte 8.
    Check((g.data()[6] >> 4) == 5 && (g.data()[8] & 0xc0) == 0x80);
  }

  vexa::GuidList list(data, static_cast<int>(size));
  // Only whole groups of 16 bytes count: 40 bytes give two GUIDs and the last 8 are dropped.
  Check(list.size() == size / 16);
  // Gives the list an entry even when the input is under 16 bytes, so that serialize has something
  // to write.
  list.insert(before);
  unsigned char* flat = list.serialize();
  Check(flat != NULL);
  vexa::GuidList again(flat, static_cast<int>(list.size() * 16));
  Check(again.size() == list.size());
  // The caller owns the buffer from serialize and releases it with free, not delete.
  free(flat);
}

void FuzzHex(const std::string& text, const uint8_t* data, size_t size) {
  // Exactly sized buffers, so a write past n is caught.
  const unsigned n = static_cast<unsigned>(size % 41);
  std::vector<unsigned char> out(n);
  HexToUint8Array(text, out.data(), n, true);
  HexToUint8Array(text, out.data(), n, false);
  const std::string hex = Uint8ArrayToHex(out.data(), static_cast<int>(n));
  std::vector<unsigned char> back(n);
  HexToUint8Array(hex, back.data(), n);
  // Whatever the two decodes left in out, its hex form must decode to the same n bytes, also for n
  // = 0.
  Check(back == out);
  // The cast only satisfies the parameter type: libFuzzer does not allow the input to be modified,
  // so the function must only read it.
  Uint8ArrayToUint64(const_cast<unsigned char*>(data), static_cast<int>(size));
  HexToHexEscaped(text);
  isValidEthersAddr(text);
}

// Lets through just the two exception types a refused text may raise; another type escapes and
// ends the run.
template <typename F>
void Tolerate(F f) {
  try {
    f();
  } catch (const vexa::BadDataException&) {
  } catch (const std::out_of_range&) {
  }
}

void FuzzDN(const std::string& text) {
  // The four round trips run outside Tolerate, because escaping must accept any text and its own
  // output must always unescape.
  Check(vexa::DN::unescapeDNString(vexa::DN::escapeDNString(text)) == text);
  Check(vexa::DN::unescapeLDAPString(vexa::DN::escapeLDAPString(text)) == text);
  Check(vexa::DN::unescapeLDAPString(vexa::DN::escapeLDAPFilter(text)) == text);
  Check(vexa::DN::unescapeCanonicalString(vexa::DN::escapeCanonicalString(text)) ==
        text);

  Tolerate([&] { vexa::DN::unescapeDNString(text); });
  Tolerate([&] { vexa::DN::unescapeLDAPString(text); });
  Tolerate([&] { vexa::DN::unescapeCanonicalString(text); });
  Tolerate([&] { vexa::DN::domainFromDN(text); });
  Tolerate([&] { vexa::DN::canonicalFromDN(text); });
  Tolerate([&] { vexa::DN::guidFromDN(text); });
  Tolerate([&] { vexa::DN::cnFromDn(text); });
  Tolerate([&] { vexa::DN::renameDN(text, "x"); });
  // From here on the calls are not wrapped either: these functions must cope with any text without
  // throwing.
  vexa::DN::dnFromDomain(text);
  vexa::DN::dnFromExtendedDN(text);
  vexa::DN::extendedDN(vexa::NULL_GUID, vexa::NULL_SID, text);
  vexa::DN::parent(text);
  vexa::DN::isDN(text);
  vexa::DN::isFakeObjDN(text);
  // Goes on to one position past size(), so a 3-byte text is asked about 0 to 4; the cap of 64
  // bounds the work on long inputs.
  for (unsigned i = 0; i <= text.size() + 1 && i < 64; ++i) vexa::DN::isEscaped(text, i);
}

void FuzzOidInt64(const std::string& text, const uint8_t* data, size_t size) {
  vexa::Oid oid(data, static_cast<unsigned>(size));
  // An Oid keeps at most 64 bytes, so 70 bytes of input give a size of 64.
  Check(oid.size() == (size > 64 ? 64 : size));
  vexa::OidList oids;
  oids.add(oid);
  oids.add(data, static_cast<unsigned>(size));
  // Both entries come from the same bytes, so a count of 2 shows that the list keeps duplicates.
  Check(oids.size() == 2);

  const Int64 value(text);
  // Compares values, not texts, since arbitrary text need not be the form in which its number
  // prints.
  Check(Int64(static_cast<std::string>(value)) == value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Refused input logs on every run; keep the fuzzer's output to findings.
  vexa::Logger::GetLogger("")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("")->setMemoryLevel(vexa::Logger::DISABLED);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built with an explicit size, so NUL bytes in the input stay part of the text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzGuid(text, data, size);
  FuzzHex(text, data, size);
  FuzzDN(text);
  FuzzOidInt64(text, data, size);
  return 0;
}
