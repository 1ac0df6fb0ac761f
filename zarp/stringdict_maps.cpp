// Generated data: the old-name list and the absent positions of each earlier dictionary; not edited by hand.

#include "zarp/stringdict_data.h"

namespace vexa {
namespace dictdata {

// Holds twelve earlier dictionaries as one shared list of 402 names and, for each dictionary, the
// positions it leaves out. Removing those positions and closing the gaps gives that dictionary's
// own numbering. To turn an old index into a position here, start with the index and walk the
// absent list upwards, adding one for each entry not greater than the running position. The result
// then selects the name. The walk depends on the absent lists being in ascending order and on this
// list keeping its order.
const char* const kOldNames[] = {
    "$VexaGroupVersion2",  // 0
    "$VexaGroupVersion3",  // 1
    "$VexaGroupVersion4",  // 2
    "$VexaUserVersion2",  // 3
    "$VexaUserVersion3",  // 4
    "$VexaUserVersion4",  // 5
    "/bin/bash",  // 6
    "/bin/csh",  // 7
    "/bin/ksh",  // 8
    "/bin/sh",  // 9
    "FALSE",  // 10
    "False",  // 11
    "Group",  // 12
    "Person",  // 13
    "Service-Connection-Point",  // 14
    "TRUE",  // 15
    "True",  // 16
    "_Admgroups",  // 17
    "_Admin",  // 18
    "_AltKey",  // 19
    "_AltPasswordHash",  // 20
    "_AttrHash",  // 21
    "_Auditclasses",  // 22
    "_Capabilities",  // 23
    "_ComputerEnabled",  // 24
    "_Computers",  // 25
    "_Core",  // 26
    "_Core_hard",  // 27
    "_Cpu",  // 28
    "_DCList",  // 29
    "_DSobjectType",  // 30
    "_Daemon",  // 31
    "_Data",  // 32
    "_Data_hard",  // 33
    "_DefaultGid",  // 34
    "_DefaultHome",  // 35
    "_DefaultShell",  // 36
    "_Defsl",  // 37
    "_Deftl",  // 38
    "_Description",  // 39
    "_DirectGroupMembers",  // 40
    "_DirectGroupMembersGuid",  // 41
    "_DomainName",  // 42
    "_Effsl",  // 43
    "_Efftl",  // 44
    "_ExpandedADMembers",  // 45
    "_ExtensionsApplied",  // 46
    "_ExtensionsFilter",  // 47
    "_FakeObject",  // 48
    "_Foreign",  // 49
    "_ForestName",  // 50
    "_Fsize",  // 51
    "_Fsize_hard",  // 52
    "_GCList",  // 53
    "_GECOS",  // 54
    "_GUID",  // 55
    "_Gid",  // 56
    "_GidNext",  // 57
    "_GroupMembership",  // 58
    "_HomeDirectory",  // 59
    "_JBossEnabled",  // 60
    "_KerberosName",  // 61
    "_Limits",  // 62
    "_LoginShell",  // 63
    "_Loginchk",  // 64
    "_ManagedBy",  // 65
    "_MapGecos",  // 66
    "_MapGroupId",  // 67
    "_MapHomeDirectory",  // 68
    "_MapLoginShell",  // 69
    "_MapNisDomain",  // 70
    "_MapUserGid",  // 71
    "_MapUserId",  // 72
    "_MapUserName",  // 73
    "_MasterDC",  // 74
    "_Maxcl",  // 75
    "_Maxsl",  // 76
    "_Maxtl",  // 77
    "_Members",  // 78
    "_MembersBkup",  // 79
    "_MembersDN",  // 80
    "_MembersGuid",  // 81
    "_MembershipAcquired",  // 82
    "_MembershipOver",  // 83
    "_Mincl",  // 84
    "_Minsl",  // 85
    "_Mintl",  // 86
    "_NestedGroups",  // 87
    "_NisDomain",  // 88
    "_Nofiles",  // 89
    "_Nofiles_hard",  // 90
    "_Nproc",  // 91
    "_Nproc_hard",  // 92
    "_NtlmName",  // 93
    "_ObjRefreshedFromAD",  // 94
    "_ObjectExpireTime",  // 95
    "_ObjectExtended",  // 96
    "_ObjectExtendedLast",  // 97
    "_ParentLink",  // 98
    "_PartialUserInfo",  // 99
    "_PwSync",  // 100
    "_Required",  // 101
    "_Rloginchk",  // 102
    "_Roles",  // 103
    "_Rss",  // 104
    "_Rss_hard",  // 105
    "_SID",  // 106
    "_Schema",  // 107
    "_ShellEnabled",  // 108
    "_Sl",  // 109
    "_Stack",  // 110
    "_Stack_hard",  // 111
    "_SubGroups",  // 112
    "_Suchk",  // 113
    "_Sugroups",  // 114
    "_SysRights",  // 115
    "_SysRightsAcquired",  // 116
    "_SysRightsFromUserGroups",  // 117
    "_Threads",  // 118
    "_Threads_hard",  // 119
    "_Tl",  // 120
    "_TomcatEnabled",  // 121
    "_Tpath",  // 122
    "_Tty",  // 123
    "_Uid",  // 124
    "_UidNext",  // 125
    "_Umask",  // 126
    "_UnixMembershipAcquired",  // 127
    "_UnixName",  // 128
    "_Upn",  // 129
    "_UserCpu",  // 130
    "_UserCpu_hard",  // 131
    "_UserRealName",  // 132
    "_UserRealShell",  // 133
    "_WebLogicEnabled",  // 134
    "_WebSphereEnabled",  // 135
    "_ZoneGuid",  // 136
    "_ZoneName",  // 137
    "_ZonePwSync",  // 138
    "_ZoneVisible",  // 139
    "_aliasMembers",  // 140
    "_aliasName",  // 141
    "_alternateDomains",  // 142
    "_attributeSum",  // 143
    "_auUserAlways",  // 144
    "_auUserName",  // 145
    "_auUserNever",  // 146
    "_auditFlag",  // 147
    "_auditId",  // 148
    "_authAttrAttr",  // 149
    "_authAttrLongDesc",  // 150
    "_authAttrName",  // 151
    "_authAttrRes1",  // 152
    "_authAttrRes2",  // 153
    "_authAttrShortDesc",  // 154
    "_automountInfo",  // 155
    "_automountKey",  // 156
    "_automountMapName",  // 157
    "_bootparamsDesc",  // 158
    "_bootparamsName",  // 159
    "_vexaldapFilter",  // 160
    "_dcClosestSite",  // 161
    "_dcFlags",  // 162
    "_dcGood",  // 163
    "_dcLastResponseTime",  // 164
    "_dcLastSniff",  // 165
    "_dcNBDomainName",  // 166
    "_dcSite",  // 167
    "_dcType",  // 168
    "_dcVersion",  // 169
    "_dead",  // 170
    "_depth",  // 171
    "_dn",  // 172
    "_dnsName",  // 173
    "_etherAddr",  // 174
    "_etherName",  // 175
    "_execAttrAttr",  // 176
    "_execAttrId",  // 177
    "_execAttrName",  // 178
    "_execAttrPolicy",  // 179
    "_execAttrRes1",  // 180
    "_execAttrRes2",  // 181
    "_execAttrType",  // 182
    "_extendedObjUSN",  // 183
    "_failedAuthCount",  // 184
    "_groupSidList",  // 185
    "_hashTimestamp",  // 186
    "_hostAliases",  // 187
    "_hostIpaddr",  // 188
    "_hostName",  // 189
    "_lastSweep",  // 190
    "_lockOutTime",  // 191
    "_marker",  // 192
    "_maxPwdAge",  // 193
    "_maxPwdAgeDisplay",  // 194
    "_minPwdAge",  // 195
    "_negativeResponse",  // 196
    "_netAliases",  // 197
    "_netName",  // 198
    "_netNet",  // 199
    "_netmaskMask",  // 200
    "_netmaskName",  // 201
    "_ngrADGroups",  // 202
    "_ngrAllTriples",  // 203
    "_ngrMemberGroups",  // 204
    "_ngrName",  // 205
    "_ngrTriples",  // 206
    "_nisDomain",  // 207
    "_nssEntryInvalid",  // 208
    "_objectCategory",  // 209
    "_pacGroups",  // 210
    "_passwordHash",  // 211
    "_passwordSalt",  // 212
    "_pr_login_params",  // 213
    "_preferAdLogin",  // 214
    "_prfd_encrypt",  // 215
    "_prfd_uid",  // 216
    "_primaryGroup",  // 217
    "_printerAliases",  // 218
    "_printerDesc",  // 219
    "_printerName",  // 220
    "_profAttrAttr",  // 221
    "_profAttrDesc",  // 222
    "_profAttrName",  // 223
    "_profAttrRes1",  // 224
    "_profAttrRes2",  // 225
    "_projectAttr",  // 226
    "_projectComment",  // 227
    "_projectGroups",  // 228
    "_projectName",  // 229
    "_projectProjid",  // 230
    "_projectUsers",  // 231
    "_protoAliases",  // 232
    "_protoName",  // 233
    "_protoNumber",  // 234
    "_pwdChangeWarn",  // 235
    "_requiredGIDs",  // 236
    "_requiredGroups",  // 237
    "_rpcAliases",  // 238
    "_rpcName",  // 239
    "_rpcNumber",  // 240
    "_searchGuidList",  // 241
    "_searchSidList",  // 242
    "_searchSidListPopulated",  // 243
    "_server",  // 244
    "_serviceAliases",  // 245
    "_serviceName",  // 246
    "_servicePort",  // 247
    "_serviceProto",  // 248
    "_shadowExpire",  // 249
    "_shadowFlag",  // 250
    "_shadowInactive",  // 251
    "_shadowLastChange",  // 252
    "_shadowMax",  // 253
    "_shadowMin",  // 254
    "_shadowWarning",  // 255
    "_ticketUsn",  // 256
    "_unixGIDs",  // 257
    "_unixGroups",  // 258
    "_unknownSidList",  // 259
    "_updateMembershipNeeded",  // 260
    "_userAttrAttr",  // 261
    "_userAttrName",  // 262
    "_userAttrQualifier",  // 263
    "_userAttrRes1",  // 264
    "_userAttrRes2",  // 265
    "_userPassword",  // 266
    "_userPrincipalName",  // 267
    "_userSalt",  // 268
    "_userServiceTicket",  // 269
    "_version",  // 270
    "_zone",  // 271
    "_zoneBase",  // 272
    "accountExpires",  // 273
    "adminDescription",  // 274
    "altSecurityIdentities",  // 275
    "app_enabled:False",  // 276
    "app_enabled:True",  // 277
    "badPasswordTime",  // 278
    "badPwdCount",  // 279
    "canonicalName",  // 280
    "cn",  // 281
    "dNSHostName",  // 282
    "defaultNamingContext",  // 283
    "department",  // 284
    "description",  // 285
    "displayName",  // 286
    "distinguishedName",  // 287
    "flags",  // 288
    "flatName",  // 289
    "foreign:False",  // 290
    "foreign:True",  // 291
    "gecos",  // 292
    "gidNumber",  // 293
    "givenName",  // 294
    "group",  // 295
    "groupType",  // 296
    "highestCommittedUSN",  // 297
    "homeDirectory",  // 298
    "homeDrive",  // 299
    "keywords",  // 300
    "lastLogon",  // 301
    "ldapServiceName",  // 302
    "localPolicyFlags",  // 303
    "lockoutTime",  // 304
    "loginShell",  // 305
    "logonCount",  // 306
    "logonHours",  // 307
    "mail",  // 308
    "managedBy",  // 309
    "managedObjects",  // 310
    "member",  // 311
    "memberOf",  // 312
    "memberUid",  // 313
    "mobile",  // 314
    "modifyTimeStamp",  // 315
    "msDS-AzApplication",  // 316
    "msDS-AzApplicationData",  // 317
    "msDS-AzApplicationName",  // 318
    "msDS-AzLDAPQuery",  // 319
    "msDS-AzOperation",  // 320
    "msDS-AzOperationID",  // 321
    "msDS-AzRole",  // 322
    "msDS-AzScope",  // 323
    "msDS-AzScopeName",  // 324
    "msDS-AzStore",  // 325
    "msDS-AzTask",  // 326
    "msDS-AzTaskIsRoleDefinition",  // 327
    "msDS-KeyVersionNumber",  // 328
    "msDS-LockoutDuration",  // 329
    "msDS-LockoutThreshold",  // 330
    "msDS-MaximumPasswordAge",  // 331
    "msDS-MembersForAzRole",  // 332
    "msDS-MinimumPasswordAge",  // 333
    "msDS-NonMembers",  // 334
    "msDS-OperationsForAzRole",  // 335
    "msDS-OperationsForAzTask",  // 336
    "msDS-ResultantPSO",  // 337
    "msDS-SupportedEncryptionTypes",  // 338
    "msDS-TasksForAzRole",  // 339
    "msDS-TasksForAzTask",  // 340
    "msDS-UserPasswordExpiryTimeComputed",  // 341
    "msSFU30Gecos",  // 342
    "msSFU30GidNumber",  // 343
    "msSFU30HomeDirectory",  // 344
    "msSFU30LoginShell",  // 345
    "msSFU30Name",  // 346
    "msSFU30NisDomain",  // 347
    "msSFU30Password",  // 348
    "msSFU30PosixMember",  // 349
    "msSFU30UidNumber",  // 350
    "nCName",  // 351
    "nETBIOSName",  // 352
    "nTSecurityDescriptor",  // 353
    "name",  // 354
    "objectCategory",  // 355
    "objectClass",  // 356
    "objectSid",  // 357
    "operatingSystem",  // 358
    "operatingSystemServicePack",  // 359
    "operatingSystemVersion",  // 360
    "organizationalPerson",  // 361
    "ou",  // 362
    "person",  // 363
    "primaryGroupID",  // 364
    "primaryGroupToken",  // 365
    "pwdLastSet",  // 366
    "rootDomainNamingContext",  // 367
    "sAMAccountName",  // 368
    "sAMAccountType",  // 369
    "sIDHistory",  // 370
    "securityIdentifier",  // 371
    "servicePrincipalName",  // 372
    "shell:/bin/bash",  // 373
    "shell:/bin/csh",  // 374
    "shell:/bin/ksh",  // 375
    "shell:/bin/sh",  // 376
    "sn",  // 377
    "telephoneNumber",  // 378
    "title",  // 379
    "tokenGroups",  // 380
    "tokenGroupsGlobalAndUniversal",  // 381
    "top",  // 382
    "trustAttributes",  // 383
    "trustDirection",  // 384
    "trustType",  // 385
    "uPNSuffixes",  // 386
    "uSNChanged",  // 387
    "uSNCreated",  // 388
    "uid",  // 389
    "uidNumber",  // 390
    "unixHomeDirectory",  // 391
    "unixUserPassword",  // 392
    "unix_enabled:False",  // 393
    "unix_enabled:True",  // 394
    "user",  // 395
    "userAccountControl",  // 396
    "userPrincipalName",  // 397
    "userWorkstations",  // 398
    "wbemPath",  // 399
    "whenChanged",  // 400
    "whenCreated",  // 401
};

// The list for 5.0.0-686 is the longest: 402 less 25 leaves the 377 names of kVector15487. Runs of
// neighbouring positions show why the comparison must use the running position and not the
// original index. Index 311 has passed 18 entries when it reaches 329, then steps over 329, 330
// and 331 in turn and stops at 332, "msDS-MembersForAzRole", because 333 is greater.
const int kAbsent15487[] = {
    40, 41, 45, 64, 82, 87, 94, 116, 117, 127,
    194, 217, 236, 237, 242, 243, 257, 259, 329, 330,
    331, 333, 337, 338, 341,
};
// Compared with kAbsent15487, six positions from 329 to 341 are no longer absent, which raises the
// count from 377 to 383; 338, "msDS-SupportedEncryptionTypes", is still missing. Index 80 passes
// 40, 41, 45, 64 and 82 and ends at 85, "_Minsl".
const int kAbsent15667[] = {
    40, 41, 45, 64, 82, 87, 94, 116, 117, 127,
    194, 217, 236, 237, 242, 243, 257, 259, 338,
};
// Positions 82, 194 and 338 are present from here on, giving 386 names. Filling 82 moves the
// indexes after it: index 80 now passes four entries and ends at 84, "_Mincl", where the 15667
// dictionary has "_Minsl". An index is therefore meaningless without the dictionary it was written
// with.
const int kAbsent12258[] = {
    40, 41, 45, 64, 87, 94, 116, 117, 127, 217,
    236, 237, 242, 243, 257, 259,
};
// The entries equal those of kAbsent12258, so both dictionaries draw the same 386 names from
// kOldNames, yet the release table gives them different numbers. Each number keeps a list under
// its own suffix. Index 201 passes nine entries and gives 210, "_pacGroups", in both.
const int kAbsent27271[] = {
    40, 41, 45, 64, 87, 94, 116, 117, 127, 217,
    236, 237, 242, 243, 257, 259,
};
// Ten positions are filled compared with kAbsent27271, among them 45, 127 and 217, while 210
// becomes absent: 386 plus 10 less 1 is 395. From this list on, "_pacGroups" is missing from the
// remaining dictionaries. Index 204 passes six entries to reach 210, steps over it as well and
// ends at 211, "_passwordHash".
const int kAbsent30618[] = {
    40, 41, 64, 87, 94, 116, 210,
};
// A later release can have fewer names: 117, "_SysRightsFromUserGroups", is present in the 30618
// dictionary and absent here, leaving 394. Index 111 is that name there, but here it steps over
// both 116 and 117 to 118, "_Threads". Neither the newest release nor the longest table can stand
// in for another one.
const int kAbsent60690[] = {
    40, 41, 64, 87, 94, 116, 117, 210,
};
// Both 116 and 117 are present here, so the count rises to 396. Index 111 now passes just 40, 41,
// 64, 87 and 94 and stops at 116, "_SysRightsAcquired", its third meaning in three successive
// dictionaries.
const int kAbsent45829[] = {
    40, 41, 64, 87, 94, 210,
};
// With 40, 41 and 87 filled, the first gap is at 64 and indexes up to 63 equal their positions.
// Index 64 becomes 65, "_ManagedBy", and index 93 passes 64 and 94 to reach 95,
// "_ObjectExpireTime". The count is 399.
const int kAbsent00719[] = {
    64, 94, 210,
};
// Two gaps split the 400 indexes into three ranges: 0 to 63 are unchanged, 64 to 208 move up by
// one, and 209 to 399 move up by two. Index 209 shows the second step: it becomes 210 at the first
// entry, then 211 at the second.
const int kAbsent46743[] = {
    64, 210,
};
// The fullest of the twelve, with 401 names: just "_pacGroups" is left out. Indexes up to 209 are
// unchanged and 210 to 400 move up by one, so the last index, 400, reaches 401. It stays an array
// of one element so that it has the same form as the other lists.
const int kAbsent56076[] = {
    210,
};
// Release 5.1.2-378 lacks 40, 41, 64 and 87 again, although the dictionary of 5.1.1-934 has them,
// so the count falls from 401 to 397. Index 40 is "_DirectGroupMembers" in the 56076 dictionary
// but becomes 42, "_DomainName", here.
const int kAbsent36361[] = {
    40, 41, 64, 87, 210,
};
// Used by both 5.1.3 releases, this differs from kAbsent36361 in one entry: 64, "_Loginchk", is
// present, which makes 398 names. Index 62 passes 40 and 41 and stops at 64, while in the 36361
// dictionary it goes on to 65, "_ManagedBy". Indexes below 62 give the same name in both.
const int kAbsent16090[] = {
    40, 41, 87, 210,
};

}  // namespace dictdata
}  // namespace vexa
