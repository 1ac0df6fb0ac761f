// Generated data: the current attribute-name dictionary and the release table; not edited by hand.

#include "zarp/stringdict_data.h"

namespace vexa {
namespace dictdata {

// Supplies two lookups: a position in the current dictionary to its name, and a product release to
// the number of the dictionary it used. The release lookup goes through two parallel arrays, where
// the row found in version is the row to read in sum. The hex digits of that number are the suffix
// of the kVector and kAbsent tables declared in the header, so 0x30618 leads to kVector30618 and
// kAbsent30618. The current dictionary has no row of its own: its 429 names are more than the
// largest earlier table holds, which is 401. Nothing here is computed or changed at run time.
const char* const kCurrentNames[] = {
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
    "_Default_roles",  // 37
    "_Defsl",  // 38
    "_Deftl",  // 39
    "_Description",  // 40
    "_DirectGroupMembers",  // 41
    "_DirectGroupMembersGuid",  // 42
    "_DomainName",  // 43
    "_Effsl",  // 44
    "_Efftl",  // 45
    "_ExpandedADMembers",  // 46
    "_ExtensionsApplied",  // 47
    "_ExtensionsFilter",  // 48
    "_FakeObject",  // 49
    "_Foreign",  // 50
    "_ForestName",  // 51
    "_Fsize",  // 52
    "_Fsize_hard",  // 53
    "_GCList",  // 54
    "_GECOS",  // 55
    "_GUID",  // 56
    "_Gid",  // 57
    "_GidNext",  // 58
    "_GroupMembership",  // 59
    "_HomeDirectory",  // 60
    "_JBossEnabled",  // 61
    "_KerberosName",  // 62
    "$$reserved-63$$",  // 63
    "_Limits",  // 64
    "_LoginShell",  // 65
    "_Loginchk",  // 66
    "_ManagedBy",  // 67
    "_MapGecos",  // 68
    "_MapGroupId",  // 69
    "_MapHomeDirectory",  // 70
    "_MapLoginShell",  // 71
    "_MapNisDomain",  // 72
    "_MapUserGid",  // 73
    "_MapUserId",  // 74
    "_MapUserName",  // 75
    "_MasterDC",  // 76
    "_Maxcl",  // 77
    "_Maxsl",  // 78
    "_Maxtl",  // 79
    "_Members",  // 80
    "_MembersBkup",  // 81
    "_MembersDN",  // 82
    "_MembersGuid",  // 83
    "_MembersOvrd",  // 84
    "_MembershipAcquired",  // 85
    "_MembershipOver",  // 86
    "_Mincl",  // 87
    "_Minsl",  // 88
    "_Mintl",  // 89
    "_NestedGroups",  // 90
    "_NisDomain",  // 91
    "_Nofiles",  // 92
    "_Nofiles_hard",  // 93
    "_Nproc",  // 94
    "_Nproc_hard",  // 95
    "_NtlmName",  // 96
    "_ObjRefreshedFromAD",  // 97
    "_ObjectExpireTime",  // 98
    "_ObjectExtended",  // 99
    "_ObjectExtendedLast",  // 100
    "_OverriddenName",  // 101
    "_ParentLink",  // 102
    "_PartialUserInfo",  // 103
    "_PreferredSite",  // 104
    "_PwSync",  // 105
    "_Required",  // 106
    "_Rloginchk",  // 107
    "_Roles",  // 108
    "_Rss",  // 109
    "_Rss_hard",  // 110
    "_SID",  // 111
    "_Schema",  // 112
    "_ShellEnabled",  // 113
    "_Sl",  // 114
    "_Stack",  // 115
    "_Stack_hard",  // 116
    "_SubGroups",  // 117
    "_SubnetSite",  // 118
    "_Suchk",  // 119
    "_Sugroups",  // 120
    "_SysRights",  // 121
    "_SysRightsAcquired",  // 122
    "_SysRightsFromUserGroups",  // 123
    "_Threads",  // 124
    "_Threads_hard",  // 125
    "_Tl",  // 126
    "_TomcatEnabled",  // 127
    "_Tpath",  // 128
    "_Tty",  // 129
    "_Uid",  // 130
    "_UidNext",  // 131
    "_Umask",  // 132
    "_UnixMembershipAcquired",  // 133
    "_UnixName",  // 134
    "_UnixnameOver",  // 135
    "_Upn",  // 136
    "_UserCpu",  // 137
    "_UserCpu_hard",  // 138
    "_UserRealName",  // 139
    "_UserRealShell",  // 140
    "_WebLogicEnabled",  // 141
    "_WebSphereEnabled",  // 142
    "_ZoneGuid",  // 143
    "_ZoneName",  // 144
    "_ZonePwSync",  // 145
    "_ZoneVisible",  // 146
    "_aliasMembers",  // 147
    "_aliasName",  // 148
    "_alternateDomains",  // 149
    "_attributeSum",  // 150
    "_auUserAlways",  // 151
    "_auUserName",  // 152
    "_auUserNever",  // 153
    "_auditFlag",  // 154
    "_auditId",  // 155
    "_authAttrAttr",  // 156
    "_authAttrLongDesc",  // 157
    "_authAttrName",  // 158
    "_authAttrRes1",  // 159
    "_authAttrRes2",  // 160
    "_authAttrShortDesc",  // 161
    "_automountComment",  // 162
    "_automountInfo",  // 163
    "_automountKey",  // 164
    "_automountMapName",  // 165
    "_bootparamsDesc",  // 166
    "_bootparamsName",  // 167
    "_vexaldapFilter",  // 168
    "_cloudConnectorPort",  // 169
    "_cloudConnectorSite",  // 170
    "_cloudIWAEnabled",  // 171
    "_cloudIWAHostname",  // 172
    "_cloudIWAHttpPort",  // 173
    "_cloudIWAHttpsPort",  // 174
    "_cloudIWAUseHttps",  // 175
    "_cloudProxyFQDN",  // 176
    "_cloudProxySCP",  // 177
    "_cloudTenantID",  // 178
    "_cloudURL",  // 179
    "_cloudWebProxy",  // 180
    "_cloudWebProxyEnabled",  // 181
    "_dcClosestSite",  // 182
    "_dcFlags",  // 183
    "_dcGood",  // 184
    "_dcLastResponseTime",  // 185
    "_dcLastSniff",  // 186
    "_dcNBDomainName",  // 187
    "_dcSite",  // 188
    "_dcType",  // 189
    "_dcVersion",  // 190
    "_dead",  // 191
    "_depth",  // 192
    "_dn",  // 193
    "_dnsName",  // 194
    "_etherAddr",  // 195
    "_etherName",  // 196
    "_execAttrAttr",  // 197
    "_execAttrId",  // 198
    "_execAttrName",  // 199
    "_execAttrPolicy",  // 200
    "_execAttrRes1",  // 201
    "_execAttrRes2",  // 202
    "_execAttrType",  // 203
    "_extendedObjUSN",  // 204
    "_failedAuthCount",  // 205
    "_groupDNList",  // 206
    "_groupSidList",  // 207
    "_groupSidListPAC",  // 208
    "_hashTimestamp",  // 209
    "_hostAliases",  // 210
    "_hostIpaddr",  // 211
    "_hostName",  // 212
    "_lastSweep",  // 213
    "_lockOutTime",  // 214
    "_marker",  // 215
    "_maxPwdAge",  // 216
    "_maxPwdAgeDisplay",  // 217
    "_minPwdAge",  // 218
    "_negativeResponse",  // 219
    "_netAliases",  // 220
    "_netName",  // 221
    "_netNet",  // 222
    "_netmaskMask",  // 223
    "_netmaskName",  // 224
    "_ngrADGroups",  // 225
    "_ngrAllTriples",  // 226
    "_ngrMemberGroups",  // 227
    "_ngrName",  // 228
    "_ngrTriples",  // 229
    "_nisDomain",  // 230
    "_nssEntryInvalid",  // 231
    "_objectCategory",  // 232
    "_passwordHash",  // 233
    "_passwordSalt",  // 234
    "_pr_login_params",  // 235
    "_preferAdLogin",  // 236
    "_prfd_encrypt",  // 237
    "_prfd_uid",  // 238
    "_primaryGroup",  // 239
    "_printerAliases",  // 240
    "_printerDesc",  // 241
    "_printerName",  // 242
    "_profAttrAttr",  // 243
    "_profAttrDesc",  // 244
    "_profAttrName",  // 245
    "_profAttrRes1",  // 246
    "_profAttrRes2",  // 247
    "_projectAttr",  // 248
    "_projectComment",  // 249
    "_projectGroups",  // 250
    "_projectName",  // 251
    "_projectProjid",  // 252
    "_projectUsers",  // 253
    "_protoAliases",  // 254
    "_protoName",  // 255
    "_protoNumber",  // 256
    "_pwdChangeWarn",  // 257
    "_requiredGIDs",  // 258
    "_requiredGroups",  // 259
    "_rpcAliases",  // 260
    "_rpcName",  // 261
    "_rpcNumber",  // 262
    "_searchGuidList",  // 263
    "_searchSidList",  // 264
    "_searchSidListPopulated",  // 265
    "_server",  // 266
    "_serviceAliases",  // 267
    "_serviceName",  // 268
    "_servicePort",  // 269
    "_serviceProto",  // 270
    "_shadowExpire",  // 271
    "_shadowFlag",  // 272
    "_shadowInactive",  // 273
    "_shadowLastChange",  // 274
    "_shadowMax",  // 275
    "_shadowMin",  // 276
    "_shadowWarning",  // 277
    "_ticketUsn",  // 278
    "_unixGIDs",  // 279
    "_unixGroups",  // 280
    "_unknownSidList",  // 281
    "_updateMembershipNeeded",  // 282
    "_userAttrAttr",  // 283
    "_userAttrName",  // 284
    "_userAttrQualifier",  // 285
    "_userAttrRes1",  // 286
    "_userAttrRes2",  // 287
    "_userPassword",  // 288
    "_userPrincipalName",  // 289
    "_userSalt",  // 290
    "_userServiceTicket",  // 291
    "_version",  // 292
    "_zone",  // 293
    "_zoneBase",  // 294
    "_zoneCloudURL",  // 295
    "accountExpires",  // 296
    "adminDescription",  // 297
    "altSecurityIdentities",  // 298
    "app_enabled:False",  // 299
    "app_enabled:True",  // 300
    "badPasswordTime",  // 301
    "badPwdCount",  // 302
    "canonicalName",  // 303
    "cn",  // 304
    "dNSHostName",  // 305
    "defaultNamingContext",  // 306
    "department",  // 307
    "description",  // 308
    "displayName",  // 309
    "distinguishedName",  // 310
    "flags",  // 311
    "flatName",  // 312
    "foreign:False",  // 313
    "foreign:True",  // 314
    "gecos",  // 315
    "gidNumber",  // 316
    "givenName",  // 317
    "group",  // 318
    "groupType",  // 319
    "highestCommittedUSN",  // 320
    "homeDirectory",  // 321
    "homeDrive",  // 322
    "keywords",  // 323
    "lastLogon",  // 324
    "ldapServiceName",  // 325
    "localPolicyFlags",  // 326
    "lockoutTime",  // 327
    "loginShell",  // 328
    "logonCount",  // 329
    "logonHours",  // 330
    "mail",  // 331
    "managedBy",  // 332
    "managedObjects",  // 333
    "member",  // 334
    "memberOf",  // 335
    "memberUid",  // 336
    "mobile",  // 337
    "modifyTimeStamp",  // 338
    "msDS-AzAdminManager",  // 339
    "msDS-AzApplication",  // 340
    "msDS-AzApplicationData",  // 341
    "msDS-AzApplicationName",  // 342
    "msDS-AzLDAPQuery",  // 343
    "msDS-AzOperation",  // 344
    "msDS-AzOperationID",  // 345
    "msDS-AzRole",  // 346
    "msDS-AzScope",  // 347
    "msDS-AzScopeName",  // 348
    "msDS-AzStore",  // 349
    "msDS-AzTask",  // 350
    "msDS-AzTaskIsRoleDefinition",  // 351
    "msDS-KeyVersionNumber",  // 352
    "msDS-LockoutDuration",  // 353
    "msDS-LockoutThreshold",  // 354
    "msDS-MaximumPasswordAge",  // 355
    "msDS-MembersForAzRole",  // 356
    "msDS-MinimumPasswordAge",  // 357
    "msDS-NonMembers",  // 358
    "msDS-OperationsForAzRole",  // 359
    "msDS-OperationsForAzTask",  // 360
    "msDS-OperationsForAzTaskBL",  // 361
    "msDS-ResultantPSO",  // 362
    "msDS-SupportedEncryptionTypes",  // 363
    "msDS-TasksForAzRole",  // 364
    "msDS-TasksForAzTask",  // 365
    "msDS-UserPasswordExpiryTimeComputed",  // 366
    "msSFU30Gecos",  // 367
    "msSFU30GidNumber",  // 368
    "msSFU30HomeDirectory",  // 369
    "msSFU30LoginShell",  // 370
    "msSFU30Name",  // 371
    "msSFU30NisDomain",  // 372
    "msSFU30Password",  // 373
    "msSFU30PosixMember",  // 374
    "msSFU30UidNumber",  // 375
    "nCName",  // 376
    "nETBIOSName",  // 377
    "nTSecurityDescriptor",  // 378
    "name",  // 379
    "objectCategory",  // 380
    "objectClass",  // 381
    "objectSid",  // 382
    "operatingSystem",  // 383
    "operatingSystemServicePack",  // 384
    "operatingSystemVersion",  // 385
    "organizationalPerson",  // 386
    "ou",  // 387
    "person",  // 388
    "postalAddress",  // 389
    "primaryGroupID",  // 390
    "primaryGroupToken",  // 391
    "pwdLastSet",  // 392
    "rootDomainNamingContext",  // 393
    "sAMAccountName",  // 394
    "sAMAccountType",  // 395
    "sIDHistory",  // 396
    "securityIdentifier",  // 397
    "servicePrincipalName",  // 398
    "shell:/bin/bash",  // 399
    "shell:/bin/csh",  // 400
    "shell:/bin/ksh",  // 401
    "shell:/bin/sh",  // 402
    "sn",  // 403
    "telephoneNumber",  // 404
    "title",  // 405
    "tokenGroups",  // 406
    "tokenGroupsGlobalAndUniversal",  // 407
    "top",  // 408
    "trustAttributes",  // 409
    "trustDirection",  // 410
    "trustType",  // 411
    "uPNSuffixes",  // 412
    "uSNChanged",  // 413
    "uSNCreated",  // 414
    "uid",  // 415
    "uidNumber",  // 416
    "unixHomeDirectory",  // 417
    "unixUserPassword",  // 418
    "unix_enabled:False",  // 419
    "unix_enabled:True",  // 420
    "user",  // 421
    "userAccountControl",  // 422
    "userPrincipalName",  // 423
    "userWorkstations",  // 424
    "wWWHomePage",  // 425
    "wbemPath",  // 426
    "whenChanged",  // 427
    "whenCreated",  // 428
};

// Row i belongs with sum[i], so a release must be added at the same row in both arrays and
// kReleaseRows raised with them. For example "5.1.0-401" is row 31, and sum[31] is 0x60690. The
// last row is the string "0" and not a null pointer, so a loop that waits for null would run past
// the end; it has to compare the text or count to kReleaseRows. That row must stay last, because
// rows placed after it are lost to a scan that stops there.
const char* const version[] = {
    "5.0.0-686",
    "5.0.1-177",
    "5.0.2-378",
    "5.0.2-388",
    "5.0.2-389",
    "5.0.2-395",
    "5.0.2-396",
    "5.0.2-402",
    "5.0.2-403",
    "5.0.2-405",
    "5.0.2-406",
    "5.0.2-408",
    "5.0.2-409",
    "5.0.2-410",
    "5.0.2-411",
    "5.0.3-134",
    "5.0.3-143",
    "5.0.3-144",
    "5.0.3-146",
    "5.0.3-214",
    "5.0.3-222",
    "5.0.3-225",
    "5.0.3-226",
    "5.0.3-227",
    "5.0.3-228",
    "5.0.4-117",
    "5.0.4-120",
    "5.0.4-130",
    "5.0.4-133",
    "5.0.5-151",
    "5.1.0-318",
    "5.1.0-401",
    "5.1.0-446",
    "5.1.1-923",
    "5.1.1-931",
    "5.1.1-934",
    "5.1.2-378",
    "5.1.3-100",
    "5.1.3-482",
    "0",
};

// The values are hexadecimal, so 0x15487 is 87175 in decimal and a number parsed from the digits
// "15487" in base 10 would not match. The 0x prefix also lets 0x00719 keep the leading zeros of
// its table suffix; without it the literal would be read as octal, where 9 is not a digit. The
// closing 0 pairs with the release "0" and has no table of its own.
const int sum[] = {
    0x15487,
    0x15667,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x12258,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x27271,
    0x30618,
    0x60690,
    0x45829,
    0x00719,
    0x46743,
    0x56076,
    0x36361,
    0x16090,
    0x16090,
    0,
};

}  // namespace dictdata
}  // namespace vexa
