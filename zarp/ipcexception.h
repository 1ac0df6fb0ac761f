// Exceptions that the daemon raised while it served a request, carried back
// in the reply and thrown again in the client.
//
// On the wire an exception is two values of a message: an INTEGER type code
// and an OCTET STRING text. IPCException is type 1; IPCExceptionDerived<N>
// are types 2 to 5, whose meanings are the daemon's. Their VEXAException
// fields stay empty (no message, no class name, rc 0); what() gives the
// daemon's text. Building one logs nothing.
// Plain values, no shared state.
#ifndef ZARP_ZARP_IPCEXCEPTION_H_
#define ZARP_ZARP_IPCEXCEPTION_H_

#include <lber.h>

#include <string>

#include "error_util.h"

#pragma GCC visibility push(default)

namespace vexa {

class IPCException : public VEXAException {
 public:
  enum IPCExceptionTypeID {
    IPC_EXCEPTION = 1,
    IPC_EXCEPTION_2 = 2,
    IPC_EXCEPTION_3 = 3,
    IPC_EXCEPTION_4 = 4,
    IPC_EXCEPTION_5 = 5,
  };

  explicit IPCException(const std::string& text);
  ~IPCException() override;

  const char* what() const noexcept override;
  virtual int getTypeCode() const;
  // Appends the type code and the text up to its first zero byte to an
  // element being written; returns ber_printf's result. IOException
  // "ber_printf IPCException::encode" (rc 0) when that fails.
  virtual int encode(BerElement* ber) const;

  // Reads the type code and the text at ber's read position and throws the
  // exception they name. A code outside 1..5 throws IPCException
  // "Unknown error"; values that are not an INTEGER and an OCTET STRING
  // throw IOException "ber_scanf IPCException::decode" (rc 0).
  [[noreturn]] static void decodeAndThrow(BerElement* ber);

 private:
  std::string text;
};

template <int N>
class IPCExceptionDerived : public IPCException {
 public:
  explicit IPCExceptionDerived(const std::string& text) : IPCException(text) {}
  int getTypeCode() const override { return N; }
};

extern template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_2>;
extern template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_3>;
extern template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_4>;
extern template class IPCExceptionDerived<IPCException::IPC_EXCEPTION_5>;

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_IPCEXCEPTION_H_
