// Session requests that fetch one directory object, user, group or shadow
// entry by name, numeric id, SID or GUID, and the listings of users, groups
// and shadow entries.
//
// A look-up request carries, after its header: object type, cache mode,
// key kind, bit 1 and bit 2 of the caller's flags, then the key.

#include "zarp/session.h"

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
  runLookUp(request, reply, name);
  return readObject(reply, true);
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
  runLookUp(request, reply, name);
  if (updateVRErrInfo(reply) != VR_SUCCESS) VEXA_THROW(NotFoundException, 0, "User not found");
  return build<User>(reply.getADObject());
}

// ---- By numeric id ---------------------------------------------------------

ADObject LocalRpcSession::getUserObj(int uid, int flags) {
  IPCRequest request(IPC_GET_OBJECT);
  lookUpHeader(request, DS_USER, 0, kKeyId, flags);
  request += uid;
  IPCReply reply;
  executeWithRetry(request, reply, true);
  return readObject(reply, false);
}

ADObject LocalRpcSession::getGroupObj(int gid, int flags) {
  IPCRequest request(IPC_GET_OBJECT);
  lookUpHeader(request, DS_GROUP, 0, kKeyId, flags);
  request += gid;
  IPCReply reply;
  executeWithRetry(request, reply, true);
  return readObject(reply, false);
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
  executeWithRetry(request, reply, true);
  if (updateVRErrInfo(reply) != VR_SUCCESS) VEXA_THROW(NotFoundException, 0, "%s", notFound);
  return reply.getADObject();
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
  runLookUp(request, reply, name);
  if (updateVRErrInfo(reply) != VR_SUCCESS) {
    if (reply.hasMore()) reply.getAndThrowIPCException();
    if (subCode == kEndOfListSubCode) VEXA_THROW(EndOfListException, 0, "End of list");
    VEXA_THROW(NotFoundException, 0, "%s", notFound);
  }
  return reply.getADObject();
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
