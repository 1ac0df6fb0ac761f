// The daemon's exceptions in a reply: encoding them and throwing them again.

#include "zarp/ipcexception.h"

#include <string.h>

namespace vexa {

template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_2>;
template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_3>;
template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_4>;
template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_5>;

IPCException::IPCException(const std::string& text)
    : VEXAException("", "", 0), text(text) {}

IPCException::~IPCException() = default;

const char* IPCException::what() const noexcept { return text.c_str(); }

int IPCException::getTypeCode() const { return IPC_EXCEPTION; }

int IPCException::encode(BerElement* ber) const {
  // The text goes out as a C string would: up to its first zero byte.
  const char* message = what();
  ber_len_t length = strlen(message);
  int rc = ber_printf(ber, "io", static_cast<ber_int_t>(getTypeCode()), message, length);
  if (rc == -1) VEXA_THROW(IOException, 0, "ber_printf IPCException::encode");
  return rc;
}

void IPCException::decodeAndThrow(BerElement* ber) {
  ber_int_t code = 0;
  struct berval value = {0, nullptr};
  // The scanner does not check kinds itself: an element of another kind
  // must fail like a malformed one.
  ber_len_t length = 0;
  bool ok = ber != nullptr && ber_peek_tag(ber, &length) == LBER_INTEGER &&
            ber_scanf(ber, "i", &code) != LBER_ERROR &&
            ber_peek_tag(ber, &length) == LBER_OCTETSTRING &&
            ber_scanf(ber, "o", &value) != LBER_ERROR;
  if (!ok) {
    if (value.bv_val) ber_memfree(value.bv_val);
    VEXA_THROW(IOException, 0, "ber_scanf IPCException::decode");
  }
  std::string message(value.bv_val ? value.bv_val : "", value.bv_val ? value.bv_len : 0);
  if (value.bv_val) ber_memfree(value.bv_val);
  switch (static_cast<unsigned int>(code)) {
    case IPC_EXCEPTION:
      throw IPCException(message);
    case IPC_EXCEPTION_2:
      throw IPCExceptionDerived<IPC_EXCEPTION_2>(message);
    case IPC_EXCEPTION_3:
      throw IPCExceptionDerived<IPC_EXCEPTION_3>(message);
    case IPC_EXCEPTION_4:
      throw IPCExceptionDerived<IPC_EXCEPTION_4>(message);
    case IPC_EXCEPTION_5:
      throw IPCExceptionDerived<IPC_EXCEPTION_5>(message);
    default:
      throw IPCException("Unknown error");
  }
}

}  // namespace vexa
