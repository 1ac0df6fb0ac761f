// Session requests that fetch one directory object, user, group or shadow
// entry by name, numeric id, SID or GUID, and the listings of users, groups
// and shadow entries.
//
// A look-up request carries, after its header: object type, cache mode,
// key kind, bit 1 and bit 2 of the caller's flags, then the key.

#include "zarp/session.h"

#include <ctype.h>
#include <errno.h>
#include <string.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "const.h"
#include "error_util.h"

namespace vexa {

namespace {

// Key kinds of a look-up.
const int kKeyName = 0;
const int kKeyGuid = 1;
const int kKeyId = 2;
const int kKeySid = 3;

// The next entry of a listing; sent without a resend.
const char kNextEntry[] = "@#";

// The sub-code with which the daemon ends a listing.
const int kEndOfListSubCode = 10;

int cacheMode(int flags) { return (flags & 1) ? 0 : 2; }

bool isEmptyObject(const ADObject& object) {
  return object.isNull() ||
         (object.impl()->attributes.empty() && object.impl()->serializer == nullptr);
}

template <class T>
boost::shared_ptr<T> build(const ADObject& object) {
  return boost::make_shared<T>(object);  // one allocation for both
}

// What a look-up asked for, as far as the object of its reply can show it.
struct Asked {
  int type;                           // the DSObjectType sent
  const std::string* name = nullptr;  // by name; never "@#"
  bool byId = false;                  // by uid or gid: id
  unsigned int id = 0;
  const SID* sid = nullptr;
  const Guid* guid = nullptr;
};

// A look-up's reply as its check read it: the status block's verdict and,
// on verdict 0, the object (or why it could not be read, passed on to the
// caller as it is, without a resend).
struct Fetched {
  ValidationResult verdict = VR_SYSTEM_ERROR;
  ADObject object;
  std::exception_ptr failure;
};

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first value of an attribute the object holds, or "".
std::string shown(ADObject& object, const std::string& name) {
  if (!object.attributeExists(name, true)) return std::string();
  return object[name].values.front();
}

// The class part of the object's category as the object shows it, without
// computing and storing it the way ADObject::category() does.
std::string shownCategory(ADObject& object) {
  std::string stored = shown(object, VEXA_OBJECT_CATEGORY);
  if (!stored.empty()) return stored;
  std::string directory = shown(object, AD_OBJECT_CATEGORY);
  size_t start = directory.find("CN=");
  if (start == std::string::npos) return std::string();
  start += 3;
  size_t end = directory.find(',', start);
  if (end == std::string::npos) return std::string();
  return directory.substr(start, end - start);
}

// The forms under which a name may be asked for or shown: whole, without a
// "DOMAIN\\" or canonical "domain/container/" head, without an "@realm"
// tail, and without the "$" that ends a computer's account name; in lower
// case.
std::vector<std::string> nameForms(const std::string& name) {
  std::vector<std::string> forms;
  std::string form = lowered(name);
  forms.push_back(form);
  size_t head = form.find_last_of("\\/");
  if (head != std::string::npos) form = form.substr(head + 1);
  size_t tail = form.find('@');
  if (tail != std::string::npos) form = form.substr(0, tail);
  if (!form.empty() && form.back() == '$') form.pop_back();
  forms.push_back(form);
  return forms;
}

bool nameShown(ADObject& object, const std::string& asked) {
  static const std::string* const kNames[] = {&AD_USERNAME, &VEXA_UNIXNAME,
                                              &AD_USER_PRINCIPAL_NAME,
                                              &VEXA_USER_PRINCIPAL_NAME, &AD_CN, &AD_NAME};
  std::vector<std::string> wanted = nameForms(asked);
  bool anyShown = false;
  for (const std::string* attribute : kNames) {
    std::string value = shown(object, *attribute);
    if (value.empty()) continue;
    anyShown = true;
    for (const std::string& form : nameForms(value)) {
      for (const std::string& want : wanted) {
        if (form == want) return true;
      }
    }
  }
  return !anyShown;
}

bool sameSid(const SID& a, const SID& b) {
  return a.getLength() == b.getLength() &&
         memcmp(a.getBytes(), b.getBytes(), a.getLength()) == 0;
}

// The object's own SID, or one it held before (its SID history).
bool sidShown(ADObject& object, const SID& asked) {
  bool anyShown = false;
  const SID& own = object.sid();
  if (!own.isNull()) {
    anyShown = true;
    if (sameSid(own, asked)) return true;
  }
  for (const std::string* attribute : {&AD_OBJECT_SID, &AD_SID_HISTORY}) {
    if (!object.attributeExists(*attribute, true)) continue;
    anyShown = true;
    for (const std::string& value : object[*attribute].values) {
      if (sameSid(SID(value), asked)) return true;
    }
  }
  return !anyShown;
}

// Whether the object answers what was asked, where the object shows it;
// what it does not show is taken on trust. An object of the other kind (a
// group for a user, a user or computer for a group) never answers.
bool answers(ADObject& object, const Asked& asked) {
  if (isEmptyObject(object)) return true;
  std::string category = shownCategory(object);
  if ((asked.type == DS_USER || asked.type == DS_SHADOW) && category == AD_GROUP_CATEGORY) {
    return false;
  }
  if (asked.type == DS_GROUP &&
      (category == AD_USER_CATEGORY || category == AD_COMPUTER_CATEGORY)) {
    return false;
  }
  if (asked.byId) {
    const std::string& attribute = asked.type == DS_GROUP ? VEXA_GID : VEXA_UID;
    if (object.attributeExists(attribute, true) && object[attribute].toUInt() != asked.id) {
      return false;
    }
  }
  if (asked.name && (asked.type == DS_USER || asked.type == DS_GROUP || asked.type == DS_SHADOW) &&
      !nameShown(object, *asked.name)) {
    return false;
  }
  if (asked.sid && !sidShown(object, *asked.sid)) return false;
  if (asked.guid && object.guid() != NULL_GUID && object.guid() != *asked.guid) return false;
  return true;
}

// Reads a look-up's reply into got; a reply whose object answers another
// question (a late copy of an earlier reply) fails as a garbled frame.
std::function<void(IPCReply&)> readAndCheck(LocalRpcSession& session, const Asked& asked,
                                            Fetched& got) {
  return [&session, &asked, &got](IPCReply& reply) {
    got = Fetched();
    got.verdict = session.updateVRErrInfo(reply);
    if (got.verdict != VR_SUCCESS) return;
    try {
      got.object = reply.getADObject();
    } catch (...) {
      got.failure = std::current_exception();
      return;
    }
    if (!answers(got.object, asked)) {
      throw IOException(__FILE__, __LINE__,
                        SystemErrorText("ber_scanf failure (received garbled message?)", EPROTO)
                            .c_str(),
                        "IOException", 1);
    }
  };
}

Asked byName(int type, const std::string& name) {
  Asked asked;
  asked.type = type;
  if (name != kNextEntry) asked.name = &name;
  return asked;
}

Asked byId(int type, int id) {
  Asked asked;
  asked.type = type;
  asked.byId = true;
  asked.id = static_cast<unsigned int>(id);
  return asked;
}

Asked byKey(int type, const SID& sid) {
  Asked asked;
  asked.type = type;
  asked.sid = &sid;
  return asked;
}

Asked byKey(int type, const Guid& guid) {
  Asked asked;
  asked.type = type;
  asked.guid = &guid;
  return asked;
}

// The object of a checked reply on verdict 0; a failure to read it passes on.
ADObject objectOf(const Fetched& got) {
  if (got.failure) std::rethrow_exception(got.failure);
  return got.object;
}

}  // namespace

void LocalRpcSession::lookUpHeader(IPCRequest& request, int type, int cacheMode, int keyKind,
                                   int flags) {
  request += type;
  request += cacheMode;
  request += keyKind;
  request += (flags >> 1) & 1;
  request += (flags >> 2) & 1;
}

void LocalRpcSession::runLookUp(IPCRequest& request, IPCReply& reply, const std::string& name) {
  if (name == kNextEntry) {
    execute(request, reply, true);
  } else {
    executeWithRetry(request, reply, true);
  }
}

ADObject LocalRpcSession::readObject(IPCReply& reply, bool readException) {
  if (updateVRErrInfo(reply) == VR_SUCCESS) return reply.getADObject();
  if (readException && reply.hasMore()) reply.getAndThrowIPCException();
  return ADObject();
}

// ---- By name ---------------------------------------------------------------

ADObject LocalRpcSession::getObject(const std::string& name, DSObjectType type, int flags) {
  IPCRequest request(IPC_GET_OBJECT);
  lookUpHeader(request, type, cacheMode(flags), kKeyName, flags);
  request += name;
  IPCReply reply;
  Asked asked = byName(type, name);
  Fetched got;
  std::function<void(IPCReply&)> check = readAndCheck(*this, asked, got);
  runChecked(request, reply, true, name != kNextEntry, &check);
  if (got.verdict == VR_SUCCESS) return objectOf(got);
  if (reply.hasMore()) reply.getAndThrowIPCException();
  return ADObject();
}

ADObject LocalRpcSession::getUserObj(const std::string& name, int flags) {
  return getObject(name, DS_USER, flags);
}

ADObject LocalRpcSession::getGroupObj(const std::string& name, int flags) {
  return getObject(name, DS_GROUP, flags);
}

boost::shared_ptr<User> LocalRpcSession::getUser(const std::string& name, int flags) {
  ADObject object = getUserObj(name, flags);
  if (isEmptyObject(object)) VEXA_THROW(NotFoundException, 0, "User not found");
  return build<User>(object);
}

boost::shared_ptr<Group> LocalRpcSession::getGroup(const std::string& name, int flags) {
  ADObject object = getGroupObj(name, flags);
  if (isEmptyObject(object)) VEXA_THROW(NotFoundException, 0, "Group not found");
  return build<Group>(object);
}

boost::shared_ptr<User> LocalRpcSession::getShadow(const std::string& name, int flags) {
  IPCRequest request(IPC_GET_OBJECT);
  // Cache mode 0 and bit 2 clear, whatever the flags say.
  lookUpHeader(request, DS_SHADOW, 0, kKeyName, flags & 2);
  request += name;
  IPCReply reply;
  Asked asked = byName(DS_SHADOW, name);
  Fetched got;
  std::function<void(IPCReply&)> check = readAndCheck(*this, asked, got);
  runChecked(request, reply, true, name != kNextEntry, &check);
  if (got.verdict != VR_SUCCESS) VEXA_THROW(NotFoundException, 0, "User not found");
  return build<User>(objectOf(got));
}

// ---- By numeric id ---------------------------------------------------------

ADObject LocalRpcSession::getUserObj(int uid, int flags) {
  IPCRequest request(IPC_GET_OBJECT);
  lookUpHeader(request, DS_USER, 0, kKeyId, flags);
  request += uid;
  IPCReply reply;
  Asked asked = byId(DS_USER, uid);
  Fetched got;
  std::function<void(IPCReply&)> check = readAndCheck(*this, asked, got);
  runChecked(request, reply, true, true, &check);
  return got.verdict == VR_SUCCESS ? objectOf(got) : ADObject();
}

ADObject LocalRpcSession::getGroupObj(int gid, int flags) {
  IPCRequest request(IPC_GET_OBJECT);
  lookUpHeader(request, DS_GROUP, 0, kKeyId, flags);
  request += gid;
  IPCReply reply;
  Asked asked = byId(DS_GROUP, gid);
  Fetched got;
  std::function<void(IPCReply&)> check = readAndCheck(*this, asked, got);
  runChecked(request, reply, true, true, &check);
  return got.verdict == VR_SUCCESS ? objectOf(got) : ADObject();
}

boost::shared_ptr<User> LocalRpcSession::getUser(int uid, int flags) {
  ADObject object = getUserObj(uid, flags);
  if (isEmptyObject(object)) VEXA_THROW(NotFoundException, 0, "User not found");
  return build<User>(object);
}

boost::shared_ptr<Group> LocalRpcSession::getGroup(int gid, int flags) {
  ADObject object = getGroupObj(gid, flags);
  if (isEmptyObject(object)) VEXA_THROW(NotFoundException, 0, "Group not found");
  return build<Group>(object);
}

// ---- By SID and GUID -------------------------------------------------------

template <typename Key>
ADObject LocalRpcSession::lookUpByKey(int type, int keyKind, const Key& key, int flags,
                                      const char* notFound) {
  IPCRequest request(IPC_GET_OBJECT);
  lookUpHeader(request, type, cacheMode(flags), keyKind, flags);
  request += key;
  IPCReply reply;
  Asked asked = byKey(type, key);
  Fetched got;
  std::function<void(IPCReply&)> check = readAndCheck(*this, asked, got);
  runChecked(request, reply, true, true, &check);
  if (got.verdict != VR_SUCCESS) VEXA_THROW(NotFoundException, 0, "%s", notFound);
  return objectOf(got);
}

boost::shared_ptr<User> LocalRpcSession::getUser(const SID& sid, int flags) {
  return build<User>(lookUpByKey(DS_USER, kKeySid, sid, flags, "User not found"));
}

boost::shared_ptr<Group> LocalRpcSession::getGroup(const SID& sid, int flags) {
  return build<Group>(lookUpByKey(DS_GROUP, kKeySid, sid, flags, "Group not found"));
}

boost::shared_ptr<VexaObj> LocalRpcSession::getObject(const SID& sid, int flags) {
  ADObject object = lookUpByKey(DS_SID_OBJECT, kKeySid, sid, flags, "Object not found");
  std::string category = object.category();
  if (category == AD_USER_CATEGORY || category == AD_COMPUTER_CATEGORY) {
    return build<User>(object);
  }
  if (category == AD_GROUP_CATEGORY) return build<Group>(object);
  VEXA_THROW(NotFoundException, 0, "SID is not a user or group");
}

boost::shared_ptr<User> LocalRpcSession::getUser(const Guid& guid, int flags) {
  return build<User>(lookUpByKey(DS_USER, kKeyGuid, guid, flags, "User not found"));
}

boost::shared_ptr<Group> LocalRpcSession::getGroup(const Guid& guid, int flags) {
  return build<Group>(lookUpByKey(DS_GROUP, kKeyGuid, guid, flags, "Group not found"));
}

// ---- Listings --------------------------------------------------------------

ADObject LocalRpcSession::nextListEntry(int type, const std::string& name, int flags,
                                        const char* notFound) {
  IPCRequest request(IPC_GET_OBJECT2);
  lookUpHeader(request, type, cacheMode(flags), kKeyName, flags);
  request += name;
  IPCReply reply;
  Asked asked = byName(type, name);
  Fetched got;
  std::function<void(IPCReply&)> check = readAndCheck(*this, asked, got);
  runChecked(request, reply, true, name != kNextEntry, &check);
  if (got.verdict != VR_SUCCESS) {
    if (reply.hasMore()) reply.getAndThrowIPCException();
    if (subCode == kEndOfListSubCode) VEXA_THROW(EndOfListException, 0, "End of list");
    VEXA_THROW(NotFoundException, 0, "%s", notFound);
  }
  return objectOf(got);
}

boost::shared_ptr<User> LocalRpcSession::getUser2(const std::string& name, int flags) {
  return build<User>(nextListEntry(DS_USER, name, flags, "User not found"));
}

boost::shared_ptr<Group> LocalRpcSession::getGroup2(const std::string& name, int flags) {
  return build<Group>(nextListEntry(DS_GROUP, name, flags, "Group not found"));
}

bool LocalRpcSession::listRequest(IPC_OPCODE opcode, int type, int third, bool retry) {
  IPCRequest request(opcode);
  request += type;
  request += 0;
  // Only a start-list request carries the third value.
  if (opcode == IPC_START_LIST) request += third;
  IPCReply reply;
  if (retry) {
    executeWithRetry(request, reply, true);
  } else {
    execute(request, reply, true);
  }
  return updateVRErrInfo(reply) != VR_SUCCESS;
}

bool LocalRpcSession::startListUser() { return listRequest(IPC_START_LIST, DS_USER, 0, true); }

bool LocalRpcSession::startListGroup(bool option) {
  return listRequest(IPC_START_LIST, DS_GROUP, option ? 1 : 0, true);
}

bool LocalRpcSession::startListShadow() {
  return listRequest(IPC_START_LIST, DS_SHADOW, 0, true);
}

bool LocalRpcSession::endListUser() { return listRequest(IPC_END_LIST, DS_USER, 0, false); }

bool LocalRpcSession::endListGroup() { return listRequest(IPC_END_LIST, DS_GROUP, 0, false); }

bool LocalRpcSession::endListShadow() { return listRequest(IPC_END_LIST, DS_SHADOW, 0, false); }

}  // namespace vexa
