// Generated data: definitions of the configuration-key and attribute-name constants.
#include "const.h"

// Built before every other static object of the library, and so destroyed
// after all of them (see const.h); in this file, in the order written, so
// a copy is built after the constant it copies.
#define ZARP_FIRST __attribute__((init_priority(101)))

namespace vexa {
namespace PN {

// adjust
const std::string ADJUST_OFFSET_TIME ZARP_FIRST = "adjust.offset.time";

// aix
const std::string AIX_USER_INHERIT_ATTRS ZARP_FIRST = "aix.user.inherit.attrs";

// apparmor
const std::string APPARMOR_CONFIG_PROFILES ZARP_FIRST = "apparmor.config.profiles";

// audittrail
const std::string AUDITTRAIL_TARGETS ZARP_FIRST = "audittrail.targets";
// The constants in this namespace hold key names, not settings: editing a literal changes which
// entry is looked up, while renaming the identifier only affects code that mentions it. A const
// object at namespace scope has internal linkage unless an extern declaration came first, so a new
// constant needs one in the header before other files can link to it.
const std::string AUDITTRAIL_VY_COMMAND_WITH_ARGS ZARP_FIRST = "audittrail.vy.command.with.args";
// The literal mixes capitals, underscores and dots, unlike its neighbours. Comparison of
// std::string values is case-sensitive, so a lower-cased copy of this key would not match it.
const std::string AUDITTRAIL_TARVOLIN_SUITE_TRUSTED_PATH_MACHINECRED_SKIPQL ZARP_FIRST = "audittrail.Tarvolin_Suite.Trusted_Path.machinecred.skipql";

// auto
const std::string AUTO_SCHEMA_RIDS ZARP_FIRST = "auto.schema.rids";
// An underscore joins the last two words here, while auto.schema.max.unix.name.length uses dots
// throughout. The key cannot be worked out from the identifier, so copy the literal.
const std::string AUTO_SCHEMA_APPLE_SCHEME ZARP_FIRST = "auto.schema.apple_scheme";
const std::string AUTO_SCHEMA_FIRST_UID ZARP_FIRST = "auto.schema.first.uid";
const std::string AUTO_SCHEMA_FIRST_GID ZARP_FIRST = "auto.schema.first.gid";
// A different entry from auto.schema.first.gid just above. Both identifiers end in GID and have
// the same type, so the compiler will not notice if one is used for the other.
const std::string AUTO_SCHEMA_PRIMARY_GID ZARP_FIRST = "auto.schema.primary.gid";
const std::string AUTO_SCHEMA_SHELL ZARP_FIRST = "auto.schema.shell";
const std::string AUTO_SCHEMA_HOMEDIR ZARP_FIRST = "auto.schema.homedir";
const std::string AUTO_SCHEMA_HOMEDIR_ILLEGAL_CHARS ZARP_FIRST = "auto.schema.homedir.illegal_chars";
const std::string AUTO_SCHEMA_USE_ADHOMEDIR ZARP_FIRST = "auto.schema.use.adhomedir";
const std::string AUTO_SCHEMA_REMOTE_FILE_SERVICE ZARP_FIRST = "auto.schema.remote.file.service";
const std::string AUTO_SCHEMA_NAME_FORMAT ZARP_FIRST = "auto.schema.name.format";
const std::string AUTO_SCHEMA_DOMAIN_PREFIX ZARP_FIRST = "auto.schema.domain.prefix";
const std::string AUTO_SCHEMA_PRIVATE_GROUP ZARP_FIRST = "auto.schema.private.group";
const std::string AUTO_SCHEMA_ITERATE_CACHE ZARP_FIRST = "auto.schema.iterate.cache";
const std::string AUTO_SCHEMA_SEARCH_RETURN_MAX ZARP_FIRST = "auto.schema.search.return.max";
const std::string AUTO_SCHEMA_NAME_LOWER ZARP_FIRST = "auto.schema.name.lower";
// Constants are grouped by the first part of the key, not by identifier: this one has no AUTO_
// prefix but sits here because its key starts with auto.schema. Search for the key text when
// tracing a configuration entry back to its constant.
const std::string UNIX_NAME_DISALLOW_CHARS ZARP_FIRST = "auto.schema.unix.name.disallow.chars";
// Separate from the two other character keys in this group, auto.schema.homedir.illegal_chars and
// auto.schema.unix.name.disallow.chars. The three texts use three different wordings, so a search
// for one of them misses the others.
const std::string AUTO_SCHEMA_SUBSTITUTE_CHARS ZARP_FIRST = "auto.schema.substitute.chars";
const std::string AUTO_SCHEMA_MAX_UNIX_NAME_LENGTH ZARP_FIRST = "auto.schema.max.unix.name.length";
const std::string AUTO_SCHEMA_ALLOW_USERS ZARP_FIRST = "auto.schema.allow.users";
const std::string AUTO_SCHEMA_ALLOW_GROUPS ZARP_FIRST = "auto.schema.allow.groups";
// Not a short form of auto.schema.allow.groups. They are two keys, and swapping the identifiers
// would compile and quietly read the other entry.
const std::string AUTO_SCHEMA_GROUPS ZARP_FIRST = "auto.schema.groups";
const std::string AUTO_SCHEMA_SEARCH_MAP_UNIXNAME_TO_CN ZARP_FIRST = "auto.schema.search.map.unixname.to.cn";

// autoedit
const std::string AUTOEDIT_VIA_BINARY ZARP_FIRST = "autoedit.via.binary";

// cert
const std::string CERT_DOMAINTRUST_CHECK ZARP_FIRST = "cert.domaintrust.check";

// cli
const std::string CLI_HOOK_PREFIX ZARP_FIRST = "cli.hook.";
// This key itself begins with the text of CLI_HOOK_PREFIX, "cli.hook.". Code that gathers keys by
// that 9-character prefix also meets this one, leaving "timeout" as the remainder, and must tell
// it apart from a hook entry.
const std::string CLI_HOOK_TIMEOUT ZARP_FIRST = "cli.hook.timeout";
// Also falls under "cli.hook."; cutting the 9-character prefix leaves "pelmar.cache", which still
// contains a dot.
const std::string CLI_HOOK_PELMAR_CACHE ZARP_FIRST = "cli.hook.pelmar.cache";

// dc
const std::string FAST_DC_SWEEP_PATTERN ZARP_FIRST = "dc.fast.sweep.pattern";
// The identifier puts the variant first and the key puts it second, so FAST_DC and DEEP_DC become
// dc.fast and dc.deep. The similar dns.sweep.pattern further down has no such variants.
const std::string DEEP_DC_SWEEP_PATTERN ZARP_FIRST = "dc.deep.sweep.pattern";
// The key ends in "refresh", which the identifier leaves out: it names a refresh setting and not
// the cache itself. LIVE_DC_CACHE and the two domain cache constants follow the same pattern.
const std::string DEAD_DC_CACHE ZARP_FIRST = "dc.dead.cache.refresh";
const std::string LIVE_DC_CACHE ZARP_FIRST = "dc.live.cache.refresh";
const std::string DC_SPEED_SORT ZARP_FIRST = "dc.speed.sort";
const std::string DC_PENALTY_TIME ZARP_FIRST = "dc.penalty.time";

// dns
const std::string DNS_CACHE_TIMEOUT ZARP_FIRST = "dns.cache.timeout";
// Block lists are spelled in two ways in this namespace: this key says "block", while
// DOMAIN_BLOCK, NTLM_BLOCK and UPN_BLOCK carry keys that say "excluded".
const std::string DNS_BLOCK ZARP_FIRST = "dns.block";
const std::string DNS_SWEEP_PATTERN ZARP_FIRST = "dns.sweep.pattern";
// The key ends in ".interval" although the identifier does not say so. DNS_ALIVE_RESWEEP and
// DNS_CHANGE_CHECK shorten their keys in the same way.
const std::string DNS_DEAD_RESWEEP ZARP_FIRST = "dns.dead.resweep.interval";
const std::string DNS_ALIVE_RESWEEP ZARP_FIRST = "dns.alive.resweep.interval";
const std::string DNS_UDP_RETRIES ZARP_FIRST = "dns.udp.retries";
const std::string DNS_TIMEOUT ZARP_FIRST = "dns.timeout";
const std::string DNS_TCP_TIMEOUT ZARP_FIRST = "dns.tcp.timeout";
// Plural, unlike dns.timeout and dns.tcp.timeout above. The singular form "dns.udp.timeout" is a
// different string and would not match this constant.
const std::string DNS_UDP_TIMEOUTS ZARP_FIRST = "dns.udp.timeouts";
const std::string DNS_SERVERS ZARP_FIRST = "dns.servers";
const std::string DNS_SEARCH ZARP_FIRST = "dns.search";
const std::string DNS_CACHE_NEGATIVE ZARP_FIRST = "dns.cache.negative";
const std::string DNS_SORT ZARP_FIRST = "dns.sort";
const std::string DNS_QUERY_ALL_SERVERS ZARP_FIRST = "dns.query.all.servers";
const std::string DNS_CHANGE_CHECK ZARP_FIRST = "dns.change.check.interval";
const std::string DNS_ROUTE_CHECK_PORT ZARP_FIRST = "dns.route.check.port";
// The previous key is a prefix of this one. An exact comparison keeps the two apart, but a match
// on "starts with dns.route.check.port" would accept both.
const std::string DNS_ROUTE_CHECK_PORT_MAX ZARP_FIRST = "dns.route.check.port.max";
const std::string DNS_CHECK_ETC_HOSTS ZARP_FIRST = "dns.check.etc.hosts";

// domain
const std::string DEAD_DOMAIN_CACHE ZARP_FIRST = "domain.dead.cache.refresh";
// Differs from dc.live.cache.refresh only in its first part. The identifiers LIVE_DOMAIN_CACHE and
// LIVE_DC_CACHE are just as close, so check which of the two a caller means.
const std::string LIVE_DOMAIN_CACHE ZARP_FIRST = "domain.live.cache.refresh";

// dunrel
const std::string DUNREL_TCP_TIMEOUT ZARP_FIRST = "dunrel.tcp.timeout";
// VEXAD_ in the identifier has no counterpart in the key. The remaining DUNREL_ constants, for
// enabling, command and error file, are defined much further down because their keys start with
// dirgent.dynamic.dns.
const std::string VEXAD_DUNREL_WAIT_TIME ZARP_FIRST = "dunrel.wait.time";

// fips
const std::string FIPS_MODE_ENABLE ZARP_FIRST = "fips.mode.enable";

// gp
const std::string GP_MAPPERS_UMASK ZARP_FIRST = "gp.mappers.umask";
const std::string GP_MAPPERS_RUNMAPPERS ZARP_FIRST = "gp.mappers.runmappers";
// The key carries a final "all" that the identifier drops. Writing "gp.mappers.timeout" would name
// a different entry.
const std::string GP_MAPPERS_TIMEOUT ZARP_FIRST = "gp.mappers.timeout.all";
const std::string GP_MACHINE_MAPPERS ZARP_FIRST = "gp.mappers.machine";
const std::string GP_USER_MAPPERS ZARP_FIRST = "gp.mappers.user";
const std::string GP_MACHINE_MAPPERS_DIR ZARP_FIRST = "gp.mappers.directory.machine";
const std::string GP_USER_MAPPERS_DIR ZARP_FIRST = "gp.mappers.directory.user";
const std::string GP_MAPPERS_ERROR_FILE ZARP_FIRST = "gp.mappers.error_file";
// Here domain_realm has an underscore and "file" follows a dot, while the key just above ends in
// error_file with an underscore. Neither separator can be assumed from the other.
const std::string GP_MAPPERS_DOMAINREALM_FILE ZARP_FIRST = "gp.mappers.domain_realm.file";
const std::string GP_MACHINE_REGISTRY ZARP_FIRST = "gp.reg.directory.machine";
const std::string GP_USER_REGISTRY ZARP_FIRST = "gp.reg.directory.user";
// A negative setting: the key names the act of disabling, so a true value reads as "refresh off".
// Keep that sense in mind when copying the value into a variable with a positive name.
const std::string GP_REFRESH_DISABLED ZARP_FIRST = "gp.refresh.disable";
const std::string GP_ALL_DISABLED ZARP_FIRST = "gp.disable.all";
const std::string GP_MACHINE_DISABLED ZARP_FIRST = "gp.disable.machine";
// The user counterpart of gp.disable.machine, with gp.disable.all beside them. The three strings
// are independent, and nothing in the key text says which one wins when they disagree.
const std::string GP_USER_DISABLED ZARP_FIRST = "gp.disable.user";
const std::string GP_POLICY_MERGE ZARP_FIRST = "gp.policies.to.merge";
const std::string GP_USER_LOGIN_RUN ZARP_FIRST = "gp.user.login.run";
// "ignore_errors" is a single component with an underscore. Splitting the key at dots gives three
// parts, "gp", "user" and "ignore_errors", not four.
const std::string GP_USER_IGNORE_ERRORS ZARP_FIRST = "gp.user.ignore_errors";
// Everything after "gp." is joined by underscores, so this key has only two dot-separated parts,
// unlike gp.user.login.run with four.
const std::string GP_WAIT_FOR_MACHINE_POLICY ZARP_FIRST = "gp.wait_for_machine_policy";
const std::string GP_DISK_SPACE_MIN ZARP_FIRST = "gp.disk.space.min";
const std::string GP_DISK_SPACE_CHECK_FOLDERS ZARP_FIRST = "gp.disk.space.check.folders";
// The identifier has no GP_ prefix and says CRED where the key says "credential". A search for GP_
// among the identifiers will miss it.
const std::string USE_USER_CRED_FOR_USER_POLICY ZARP_FIRST = "gp.use.user.credential.for.user.policy";

// hollin
const std::string KRB5_JOIN_CONFFILE_NAME ZARP_FIRST = "hollin.krb5.conf.file";
// The JOIN_ constants carry keys that start with "hollin", so neither word leads to the other by a
// text search. KRB5_JOIN_CONFFILE_NAME above belongs to the same family.
const std::string JOIN_PRELOAD_CACHE_TIMEOUT ZARP_FIRST = "hollin.preload.cache.timeout";
// The unit is part of the key: this one ends in "ms" and the next in "seconds". The identifiers
// hide that, so a value read through JOIN_DIRGENT_POLL_TIME must not be compared with one read
// through JOIN_DIRGENT_WAIT_TIME without conversion; 1 second there equals 1000 here.
const std::string JOIN_DIRGENT_POLL_TIME ZARP_FIRST = "hollin.dirgent.poll.ms";
const std::string JOIN_DIRGENT_WAIT_TIME ZARP_FIRST = "hollin.dirgent.wait.seconds";
const std::string JOIN_SAMACCOUNTNAME_LENGTH ZARP_FIRST = "hollin.samaccountname.length";

// kelvor
const std::string KELVOR_CHANGE_DISABLED_MSG ZARP_FIRST = "kelvor.password.change.disabled.mesg";
// Message keys end in "mesg", while the identifiers end in MSG. The same spelling is used by the
// PAM message keys, and "msg" would not match.
const std::string KELVOR_CHANGE_PERM_MSG ZARP_FIRST = "kelvor.password.change.perm.mesg";
const std::string KELVOR_ACCT_DISABLED_MSG ZARP_FIRST = "kelvor.account.disabled.mesg";
// The key only says "account.invalid"; that it covers a wrong user or a wrong password is told by
// the identifier alone.
const std::string KELVOR_INVALID_USER_OR_PWD_MSG ZARP_FIRST = "kelvor.account.invalid.mesg";

// krb5
const std::string KRB5_SUPPORT_ALT_IDENTITIES ZARP_FIRST = "krb5.support.alt.identities";
// A second keytab key exists, dirgent.krb5.keytab under KRB5_KEYTAB_NAME. The service-principal,
// ticket-encryption and keytab-entries constants with the ACCOUNT_ prefix likewise have a
// "dirgent.krb5." namesake, so the prefix decides which entry is read.
const std::string ACCOUNT_KEYTAB ZARP_FIRST = "krb5.keytab";
const std::string ACCOUNT_SPNS ZARP_FIRST = "krb5.service.principals";
const std::string ACCOUNT_TKT_ENCTYPES ZARP_FIRST = "krb5.tkt.encryption.types";
const std::string ACCOUNT_KEYTAB_ENTRIES ZARP_FIRST = "krb5.keytab.entries";
const std::string KRB5_CONF_UPDATE_INTERVAL ZARP_FIRST = "krb5.config.update";
// Extends the previous key by ".fail". The interval for the normal case and the one for the
// failure case are therefore separate entries, and a prefix match on the shorter key catches both.
const std::string KRB5_CONF_UPDATE_FAIL_INTERVAL ZARP_FIRST = "krb5.config.update.fail";
const std::string KRB5_FORWARDABLE_USER_TGTS ZARP_FIRST = "krb5.forwardable.user.tickets";
const std::string KRB5_PERMIT_DNS_SPN_LOOKUPS ZARP_FIRST = "krb5.permit.dns.spn.lookups";
// Close to KRB5CC_TYPE below, whose key is krb5.cache.type. One writes "ccache_type" as a single
// part and the other "cache.type" as two; they are different entries.
const std::string KRB5_CCACHE_TYPE ZARP_FIRST = "krb5.ccache_type";
// The identifier speaks of faking and the key of generating. Only the key text is visible in a
// configuration, so use that wording when describing the setting to users.
const std::string KRB5_FAKE_W2K_KVNO ZARP_FIRST = "krb5.generate.kvno";
const std::string KRB5_FORCE_TCP ZARP_FIRST = "krb5.forcetcp";
// Spelled like the Kerberos library option udp_preference_limit, which is a message size in bytes
// above which TCP is tried first. The plain switch krb5.forcetcp just above is a separate entry.
const std::string KRB5_UDP_PREF_LIMIT ZARP_FIRST = "krb5.udp.preference.limit";
const std::string KRB5_DNSLOOKUPKDC ZARP_FIRST = "krb5.use.dns.lookup.kdc";
// Realm lookup and KDC lookup are two keys that differ only in the last part. Turning DNS off for
// Kerberos means handling both.
const std::string KRB5_DNSLOOKUPREALM ZARP_FIRST = "krb5.use.dns.lookup.realm";
const std::string KRB5_KDCTIMESYNC ZARP_FIRST = "krb5.use.kdc.timesync";
const std::string KRB5_INFINITE_RENEWAL ZARP_FIRST = "krb5.cache.infinite.renewal";
const std::string KRB5_VERIFY_CREDENTIALS ZARP_FIRST = "krb5.verify.credentials";
// The subject is weak keys, and krb5.tkt.encryption.types above is an independent list. A change
// to one does not alter the text or lookup of the other.
const std::string KRB5_ALLOW_WEAK_KEYS ZARP_FIRST = "krb5.allow.weak.keys";
const std::string KRB5_UNIQUE_CACHE_FILES ZARP_FIRST = "krb5.unique.cache.files";
const std::string KRB5_CACHE_FILE_NAME_COMPAT ZARP_FIRST = "krb5.cache.file.name.compat";
const std::string KRB5_CACHE_RENEW_INTERVAL ZARP_FIRST = "krb5.cache.renew.interval";
const std::string KRB5_CACHE_POSTRENEWAL ZARP_FIRST = "krb5.cache.postrenewal";
// This key is a prefix of the interval, pam, exclusion and force.max keys that follow. It has to
// be looked up by equality, as a prefix match would return those four as well.
const std::string KRB5CC_CLEAN ZARP_FIRST = "krb5.cache.clean";
const std::string KRB5CC_CLEAN_INTERVAL ZARP_FIRST = "krb5.cache.clean.interval";
const std::string KRB5CC_CLEAN_PAM ZARP_FIRST = "krb5.cache.clean.pam";
const std::string KRB5CC_CLEAN_EXCLUSION ZARP_FIRST = "krb5.cache.clean.exclusion";
const std::string KRB5CC_CLEAN_FORCE_MAX ZARP_FIRST = "krb5.cache.clean.force.max";
const std::string KRB5CC_TYPE ZARP_FIRST = "krb5.cache.type";
// Uses "ccache" where the neighbouring keys use "cache". A scan for keys that start with
// "krb5.cache." does not find it.
const std::string ACCOUNT_CCACHE_UNIXNAMES ZARP_FIRST = "krb5.ccache.unixnames";
// Extends krb5.cache.infinite.renewal with a list of users; the next constant does the same for
// groups. The short key and the two long ones can be present independently.
const std::string KRB5_CACHE_INFINITE_RENEWAL_BATCH_USERS ZARP_FIRST = "krb5.cache.infinite.renewal.batch.users";
// The identifier starts with KRTB_ while the key starts with krb5. Callers need the identifier
// exactly as written here, and a search for KRB5_CACHE_INFINITE_RENEWAL finds the users constant
// but not this one.
const std::string KRTB_CACHE_INFINITE_RENEWAL_BATCH_GROUPS ZARP_FIRST = "krb5.cache.infinite.renewal.batch.groups";

// kset
const std::string DISABLE_KSET_FILES ZARP_FIRST = "kset.files.disabled";

// lam
const std::string LAM_MAX_USER_COUNT ZARP_FIRST = "lam.max.user.count";
// User and group limits are separate keys, so raising one leaves the other as it was.
const std::string LAM_MAX_GROUP_COUNT ZARP_FIRST = "lam.max.group.count";
const std::string LAM_PROGRAM_NOTCOMPLIANT ZARP_FIRST = "lam.program.notcompliant";
// Identifier and key differ at the start, AM_ against "lam.". It stands in this group because of
// the key.
const std::string AM_METHOD_VERSION ZARP_FIRST = "lam.method.version";
const std::string LAM_ATTR_LOGIN_OVERRIDE ZARP_FIRST = "lam.attribute.login.override";

// ldap
const std::string LDAP_SEND_TIMEOUT ZARP_FIRST = "ldap.send.timeout";
// Shortened to "recv" here, but VEXAD_ZARP2_RECV_TIMEOUT carries the key
// dirgent.zarp2.receive.timeout. The word in the identifier is the same in both, the word in the
// key is not.
const std::string LDAP_RECV_TIMEOUT ZARP_FIRST = "ldap.recv.timeout";

// log
const std::string ROOT_LOGGER_NAME ZARP_FIRST = "log";

// logger
const std::string LOGGER_PROGRAM_IGNORE ZARP_FIRST = "logger.program.ignore";
const std::string LOGGER_DESTINATION ZARP_FIRST = "logger.destination";
const std::string LOGGER_FACILITY ZARP_FIRST = "logger.facility";
const std::string LOGGER_OPENLOG ZARP_FIRST = "logger.openlog";
const std::string LOGGER_QUEUE_SIZE ZARP_FIRST = "logger.queue.size";
// "showmore" is one word in the key although the identifier separates SHOW and MORE.
const std::string LOGGER_SHOW_MORE ZARP_FIRST = "logger.showmore";
const std::string LOGGER_FILE_MAXCOUNT ZARP_FIRST = "logger.file.maxcount";
// Size and count of log files are separate limits: this key bounds one file's size by its name,
// and logger.file.maxcount the number of files. The disk space to plan for depends on both, for
// example 10 files of 5 MB come to about 50 MB.
const std::string LOGGER_FILE_MAXSIZE ZARP_FIRST = "logger.file.maxsize";
const std::string LOGGER_FILE_FLUSH_FREQUENCY ZARP_FIRST = "logger.file.flush.frequency";
const std::string LOGGER_FILE_ZIP_BACKUP ZARP_FIRST = "logger.file.zip.backup";
// Holds the same text as LOGGER_MEMORY_LOG_LEVEL a few lines below. The two are separate objects
// with equal contents, so comparing them gives equality, and a map keyed by std::string would have
// one slot for both. Change both literals together if that is to stay so.
const std::string ROOT_MEMORY_NAME ZARP_FIRST = "logger.memory.log";
const std::string LOGGER_MEMORY_ENABLED ZARP_FIRST = "logger.memory.enabled";
// The key says "bufsize" where the identifier says only SIZE.
const std::string LOGGER_MEMORY_SIZE ZARP_FIRST = "logger.memory.bufsize";
// Equal in text to ROOT_MEMORY_NAME above, although the identifier ends in LOG_LEVEL and the key
// simply in "log". A caller using either constant reaches the same entry.
const std::string LOGGER_MEMORY_LOG_LEVEL ZARP_FIRST = "logger.memory.log";

// mac
const std::string MAC_DSPLUGIN_ZARP_SESSIONS ZARP_FIRST = "mac.dsplugin.zarp.sessions";
// The key without ".timeout" is the previous constant, so an exact comparison is needed to
// separate the sessions setting from its timeout.
const std::string MAC_DSPLUGIN_ZARP_SESSIONS_TIMEOUT ZARP_FIRST = "mac.dsplugin.zarp.sessions.timeout";
const std::string MAC_DSPLUGIN_USERRECORD_DISTINGUISHEDNAME ZARP_FIRST = "mac.dsplugin.userrecord.distinguishedname";
// use_osx_ccache is a single part joined by underscores, while most words in neighbouring keys are
// split by dots.
const std::string MAC_KERBEROS_USE_OSX_CCACHE ZARP_FIRST = "mac.kerberos.use_osx_ccache";
const std::string MAC_NETWORK_HOME_PROTOCOL ZARP_FIRST = "mac.network_home_protocol";
const std::string MAC_DSPLUGIN_PWCACHE_LIFETIME ZARP_FIRST = "mac.dsplugin.pwcache.lifetime";
// Negated by its "no_" prefix: a true value reads as "without paging".
const std::string MAC_DSPLUGIN_SEARCH_NO_PAGED ZARP_FIRST = "mac.dsplugin.search.no_paged";
const std::string MAC_DSPLUGIN_SEARCH_LOOKUP_DISPLAYNAME ZARP_FIRST = "mac.dsplugin.search.lookup.displayname";
const std::string MAC_DSPLUGIN_SEARCH_REMOVE_LEADINGASTERISK ZARP_FIRST = "mac.dsplugin.search.remove.leadingasterisk";
const std::string MAC_SMARTCARD_LOGIN_FORCE ZARP_FIRST = "mac.smartcard.login.force";
const std::string MAC_GROUP_MEMBERSHIP_EXPANSION ZARP_FIRST = "mac.group.membership.expansion";
// Long keys such as this one are easily mistyped, and a wrong key is just another valid string to
// the compiler. Refer to the constant instead of repeating the literal.
const std::string MAC_GROUP_NAME_PREPEND_NTLM_DOMAIN ZARP_FIRST = "mac.group.name.prepend.ntlm.domain";

// nismap
const std::string NIS_MAP_DN ZARP_FIRST = "nismap.dn";

// nss
const std::string NSS_NOLOGIN_SHELL ZARP_FIRST = "nss.shell.nologin";
// The key goes from the general to the special, shell then emergency then enabled, while the
// identifier starts with EMERGENCY. The no-login shell above is its sibling under nss.shell.
const std::string NSS_EMERGENCY_SHELL_ENABLED ZARP_FIRST = "nss.shell.emergency.enabled";
// The identifier's NO_GROUP_MEMBERS is expressed as "skip.members" in the key, so true means that
// members are left out.
const std::string NSS_NO_GROUP_MEMBERS ZARP_FIRST = "nss.group.skip.members";
// Longer than the next key by ".all". Looking for keys that start with nss.user.ignore yields
// both, so order and exact matching matter in any scan.
const std::string NSS_USER_IGNORE_ALL ZARP_FIRST = "nss.user.ignore.all";
// IGNORE_USERS at the end of this group has the same text. Editing this literal without the other
// would leave two parts of the program reading different entries.
const std::string NSS_USER_IGNORE ZARP_FIRST = "nss.user.ignore";
const std::string NSS_GROUP_IGNORE ZARP_FIRST = "nss.group.ignore";
const std::string NSS_UID_IGNORE ZARP_FIRST = "nss.uid.ignore";
// Names and numeric ids have separate ignore keys: nss.group.ignore for names and this one for
// gids, with the same split for users. An id listed under the name key would be a different entry
// from one listed here.
const std::string NSS_GID_IGNORE ZARP_FIRST = "nss.gid.ignore";
const std::string NSS_PROGRAM_IGNORE ZARP_FIRST = "nss.program.ignore";
const std::string NSS_SQUASH_ROOT ZARP_FIRST = "nss.squash.root";
const std::string NSS_MINUID ZARP_FIRST = "nss.minuid";
const std::string NSS_MINGID ZARP_FIRST = "nss.mingid";
const std::string NSS_NOBODY_USER ZARP_FIRST = "nss.nobody.user";
const std::string NSS_NOBODY_GROUP ZARP_FIRST = "nss.nobody.group";
// The nobody identity is spread over four keys, for user, group, uid and gid. Nothing here ties a
// name to its number, so they have to be kept consistent where they are configured.
const std::string NSS_NOBODY_UID ZARP_FIRST = "nss.nobody.uid";
const std::string NSS_NOBODY_GID ZARP_FIRST = "nss.nobody.gid";
const std::string NSS_PASSWD_OVERRIDE ZARP_FIRST = "nss.passwd.override";
const std::string NSS_GROUP_OVERRIDE ZARP_FIRST = "nss.group.override";
// Begins with "nss.passwd." like the override and hash keys, so the three are related by family
// only and none is a prefix of another.
const std::string NSS_PASSWD_INFO_HIDE ZARP_FIRST = "nss.passwd.info.hide";
const std::string NSS_PASSWD_HASH ZARP_FIRST = "nss.passwd.hash";
const std::string NSS_GECOS_ATTR ZARP_FIRST = "nss.gecos.attribute";
// The identifier says SPLIT_GROUPS, the key "split.group.membership", with "group" in the
// singular.
const std::string NSS_SPLIT_GROUPS ZARP_FIRST = "nss.split.group.membership";
const std::string NSS_SPECIALCASE_SMBD ZARP_FIRST = "nss.specialcase.smbd";
// Built on the text of nss.passwd.override, to which it adds ".primary_group_only". The base key
// must therefore be matched in full.
const std::string NSS_PASSWD_OVERRIDE_PRIMARY_GROUP_ONLY ZARP_FIRST = "nss.passwd.override.primary_group_only";
// Ends in a dot because it is the front part of a family of keys: a name is appended to it, or cut
// off after its 16 characters. Appending "X", for instance, gives "nss.runtime.var.X". Without the
// final dot the two words would run together.
const std::string NSS_RUNTIME_VAR ZARP_FIRST = "nss.runtime.var.";
// The matching prefix for default values, 29 characters long. It does not begin with
// "nss.runtime.var.", so a prefix scan for one family does not pick up members of the other.
const std::string NSS_RUNTIME_DEFAULTVALUE_VAR ZARP_FIRST = "nss.runtime.defaultvalue.var.";
// Second constant for the text of NSS_USER_IGNORE, with no NSS_ prefix. It is built from its own
// literal and is not a copy, so the two only stay equal if both are edited.
const std::string IGNORE_USERS ZARP_FIRST = "nss.user.ignore";

// openldap
const std::string OPENLDAP_LOGGING_ENABLED ZARP_FIRST = "openldap.logging.enabled";
// Logging is controlled by two keys, a switch and a level. A level alone does not show that
// logging is on.
const std::string OPENLDAP_LOGGING_LEVEL ZARP_FIRST = "openldap.logging.level";

// pam
const std::string PAM_SET_ENV ZARP_FIRST = "pam.setenv";
const std::string PAM_PWD_MSG ZARP_FIRST = "pam.password.enter.mesg";
// The PAM prompts are separate entries for entering, changing, old, new and confirmed passwords.
// Picking a neighbouring identifier compiles and shows the wrong text to the user.
const std::string PAM_CHG_MSG ZARP_FIRST = "pam.password.change.mesg";
const std::string PAM_MUST_CHANGE_PW_MSG ZARP_FIRST = "pam.password.change.required.mesg";
const std::string PAM_OLD_MSG ZARP_FIRST = "pam.password.old.mesg";
const std::string PAM_NEW_MSG ZARP_FIRST = "pam.password.new.mesg";
// RENEW in the identifier stands against "confirm" in the key, so this is the second entry of the
// new password and not a renewal.
const std::string PAM_RENEW_MSG ZARP_FIRST = "pam.password.confirm.mesg";
const std::string PAM_ACCOUNT_LOCKED_MSG ZARP_FIRST = "pam.account.locked.mesg";
const std::string PAM_ACCT_EXPIRED_MSG ZARP_FIRST = "pam.account.expired.mesg";
const std::string PAM_ACCT_DISABLED_MSG ZARP_FIRST = "pam.account.disabled.mesg";
const std::string PAM_WORKSTATION_DENIED_MSG ZARP_FIRST = "pam.workstation.denied.mesg";
const std::string PAM_AUTHFAIL_MSG ZARP_FIRST = "pam.auth.failure.mesg";
const std::string PAM_AUTH_CREATE_KRB5_CACHE ZARP_FIRST = "pam.auth.create.krb5.cache";
// The text for two new passwords that differ, by its key; the identifier's NOMATCH corresponds to
// "mismatch".
const std::string PAM_NOMATCH_MSG ZARP_FIRST = "pam.password.new.mismatch.mesg";
// The identifier says NONULL and the key says "empty": the message concerns a password of length
// zero.
const std::string PAM_NONULL_MSG ZARP_FIRST = "pam.password.empty.mesg";
// CHG in the identifier has no counterpart in the key, which starts directly with
// "policy.violation".
const std::string PAM_CHG_POLICY_VIOLATION_MSG ZARP_FIRST = "pam.policy.violation.mesg";
const std::string PAM_SKEL_DIR ZARP_FIRST = "pam.homeskel.dir";
// The home-directory keys below start with "pam.homedir", but this one starts with "pam.treecopy"
// and is missed by a scan for them.
const std::string PAM_TREECOPY_RETRY_DELAY ZARP_FIRST = "pam.treecopy.retry.delay";
const std::string PAM_HOMEDIR_PERMS ZARP_FIRST = "pam.homedir.perms";
// Adds ".recursive" to the key above. The permission value and the choice of applying it
// recursively are two entries, and an exact match is needed to read the first.
const std::string PAM_HOMEDIR_PERMS_RECURSIVE ZARP_FIRST = "pam.homedir.perms.recursive";
// The message, hook and symlink keys after this one extend its text. A test for "starts with
// pam.homedir.create" would therefore match four different settings.
const std::string PAM_HOMEDIR_CREATE ZARP_FIRST = "pam.homedir.create";
const std::string PAM_CREATING_HOMEDIR_MSG ZARP_FIRST = "pam.homedir.create.mesg";
const std::string PAM_HOMEDIR_CREATE_HOOK ZARP_FIRST = "pam.homedir.create.hook";
const std::string PAM_HOMEDIR_CREATE_FOLLOW_SYMLINK ZARP_FIRST = "pam.homedir.create.follow.symlink";
const std::string PAM_IGNORE_USERS ZARP_FIRST = "pam.ignore.users";
const std::string PAM_ALLOW_USERS ZARP_FIRST = "pam.allow.users";
// Allow and deny lists for users and groups are four independent keys. The key texts do not settle
// which list wins for a user who is in both, so that order lives with the code that reads them.
const std::string PAM_ALLOW_GROUPS ZARP_FIRST = "pam.allow.groups";
const std::string PAM_DENY_USERS ZARP_FIRST = "pam.deny.users";
const std::string PAM_DENY_GROUPS ZARP_FIRST = "pam.deny.groups";
// The identifier and the key have little in common: the key reads "deny.change.shell". Search for
// both when tracing its use.
const std::string PAM_MUNGE_DISALLOWED_USERS ZARP_FIRST = "pam.deny.change.shell";
const std::string PAM_PW_WILL_EXP_MSG ZARP_FIRST = "pam.password.expiry.warn.mesg";
// The key without ".mesg" is the warning setting, and PAM_PW_WILL_EXP_MSG above, with ".mesg", is
// the text. The identifiers do not show that they belong together.
const std::string PAM_PWD_EXP_WARN ZARP_FIRST = "pam.password.expiry.warn";
const std::string PAM_UID_CONFLICT ZARP_FIRST = "pam.uid.conflict";
const std::string PAM_LOCAL_ACCT_CONFLICT_NAME ZARP_FIRST = "pam.account.conflict.name.mesg";
const std::string PAM_LOCAL_ACCT_CONFLICT_UID ZARP_FIRST = "pam.account.conflict.uid.mesg";
// Three texts cover a clash with a local account: same name, same uid, or both. Code choosing
// among them should test for both first, since a clash of both kinds also satisfies each single
// test.
const std::string PAM_LOCAL_ACCT_CONFLICT_BOTH ZARP_FIRST = "pam.account.conflict.both.mesg";
// The key calls the condition "dirgent.down"; the fallback to local accounts is expressed only in
// the identifier.
const std::string PAM_NO_AD_USING_LOCAL ZARP_FIRST = "pam.dirgent.down.mesg";
const std::string PAM_CREATE_K5LOGIN ZARP_FIRST = "pam.create.k5login";
// A prefix with its closing dot, 12 characters long. The text that follows it completes the key,
// so "pam.mapuser." plus "X" gives "pam.mapuser.X".
const std::string PAM_MAPUSER ZARP_FIRST = "pam.mapuser.";
const std::string PAM_ALLOW_OVERRIDE ZARP_FIRST = "pam.allow.override";
const std::string PAM_ALLOW_PW_EXPIRED_ACCESS ZARP_FIRST = "pam.allow.password.expired.access";
// The switch and its message share a stem: the key above decides about access, and the same key
// plus ".mesg" holds the text. The password-change pair that follows is built the same way.
const std::string PAM_ALLOW_PW_EXPIRED_ACCESS_MSG ZARP_FIRST = "pam.allow.password.expired.access.mesg";
const std::string PAM_ALLOW_PW_CHANGE ZARP_FIRST = "pam.allow.password.change";
const std::string PAM_ALLOW_PW_CHANGE_MSG ZARP_FIRST = "pam.allow.password.change.mesg";
const std::string PAM_CONFIG_PRECEDING_AUTHLIBS ZARP_FIRST = "pam.config.preceding.authlibs";
const std::string PAM_CONFIG_PROGRAM_IGNORE ZARP_FIRST = "pam.config.program.ignore";
// The ignore key and the check key are separate program lists under the same stem; swapping them
// would turn the meaning round without any compile error.
const std::string PAM_CONFIG_PROGRAM_CHECK ZARP_FIRST = "pam.config.program.check";
const std::string PAM_NTLM_AUTH_DOMAINS ZARP_FIRST = "pam.ntlm.auth.domains";
const std::string PAM_SETCRED_RESPECT_SUFFICIENT ZARP_FIRST = "pam.setcred.respect.sufficient";
const std::string PAM_SETCRED_SUPPORT_REINITIALIZE ZARP_FIRST = "pam.setcred.support.reinitialize";
// Reinitialize and refresh are two distinct requests in the PAM setcred interface, which explains
// the separate keys.
const std::string PAM_SETCRED_SUPPORT_REFRESH ZARP_FIRST = "pam.setcred.support.refresh";
const std::string PAM_MFA_MODULE_NAME ZARP_FIRST = "pam.mfa.module.name";
const std::string PAM_MFA_MODULE_OPTIONS ZARP_FIRST = "pam.mfa.module.options";
// One of four "program.ignore" keys in this namespace, beside logger, nss and pam.config. A
// program listed under one of them is not thereby listed under the others.
const std::string PAM_MFA_PROGRAM_IGNORE ZARP_FIRST = "pam.mfa.program.ignore";

// rhel
const std::string SMARTCARD_PKCS11_MODULE ZARP_FIRST = "rhel.smartcard.pkcs11.module";

// rpcsec
const std::string RPCSEC_SEC_LEVEL ZARP_FIRST = "rpcsec.security.level";

// samba
const std::string SAMBA_BASE_PATH ZARP_FIRST = "samba.base.path";
const std::string SAMBA_VERSION ZARP_FIRST = "samba.version";
const std::string SAMBA_LIBTDB_PATH ZARP_FIRST = "samba.libtdb.path";
// "uselibtdb" is a single word in the key, and the library's path is given by samba.libtdb.path,
// not by this entry.
const std::string SAMBA_INTEROP_USELIBTDB ZARP_FIRST = "samba.interop.uselibtdb";

// secedit
const std::string LOCKOUT_ALLOW_OFFLINE_LOGIN ZARP_FIRST = "secedit.system.access.lockout.allowofflinelogin";
// The last part is one long lower-case word without separators. The capitals and underscores of
// MAX_PW_AGE give no hint of that.
const std::string MAX_PW_AGE ZARP_FIRST = "secedit.system.access.maximumpasswordage";
const std::string MIN_PW_AGE ZARP_FIRST = "secedit.system.access.minimumpasswordage";
// Password age and lockout limits also appear under other names in this file: VEXA_PSO_BADCOUNT
// and AD_PSO_BADCOUNT hold an internal name and a directory attribute for the same kind of limit.
// This one is a configuration key, so the three strings are not interchangeable.
const std::string LOCKOUT_BADCOUNT ZARP_FIRST = "secedit.system.access.lockoutbadcount";
const std::string LOCKOUT_DURATION ZARP_FIRST = "secedit.system.access.lockoutduration";

// selinux
const std::string LIBSELINUX_NAME ZARP_FIRST = "selinux.lib.name";
const std::string LIBSELINUX_VALID_PATH ZARP_FIRST = "selinux.lib.path";

// smartcard
const std::string SMARTCARD_NAME_MAPPING ZARP_FIRST = "smartcard.name.mapping";
// NO_EKU is written "noeku" in the key. The setting is permissive: a true value lets such
// certificates through.
const std::string ALLOW_CERTIFICATES_WITH_NO_EKU ZARP_FIRST = "smartcard.allow.noeku";

// smb
const std::string SMB_NEGOTIATE_SMB2 ZARP_FIRST = "smb.negotiate.smb2";

// sorvel
const std::string SORVEL_CERT_DIR ZARP_FIRST = "sorvel.cert.dir";

// tamrel
const std::string TAMREL_PRESERVE_EXECUTION_BITS ZARP_FIRST = "tamrel.preserve.execution.bits";

// tokend
const std::string TOKEND_PIV_PIN_CACHE_TIME ZARP_FIRST = "tokend.piv.pin_cache_timeout";

// vy
const std::string VY_ENABLED ZARP_FIRST = "vy.enabled";
const std::string VY_VYRUN_LOCATION ZARP_FIRST = "vy.vyrun.location";
// Two program locations under the same family, vyrun and vycmd, are kept apart only by the middle
// part of the key.
const std::string VY_VYCMD_LOCATION ZARP_FIRST = "vy.vycmd.location";

// vyrun
const std::string VYRUN_TIMESTAMPDIR ZARP_FIRST = "vyrun.timestampdir";

// wendrix
const std::string WENDRIX_RFC2307 ZARP_FIRST = "wendrix.rfc2307";

// zarp
const std::string ZARP_CONNECT_TIMEOUT ZARP_FIRST = "zarp.connect.timeout";
const std::string ZARP_TIMEOUT ZARP_FIRST = "zarp.timeout";
// Separate from zarp.timeout and zarp.connect.timeout: the four keys of this group name different
// waiting times, and the next one adds "loop" in the middle, so it is not an extension of this
// text.
const std::string ZARP_SESSION_TIMEOUT ZARP_FIRST = "zarp.session.timeout";
const std::string ZARP_SESSION_LOOP_TIMEOUT ZARP_FIRST = "zarp.session.loop.timeout";

// zone
const std::string ZONE_NAME ZARP_FIRST = "zone.name";

// dirgent.cache
const std::string VEXAD_CHECK_USN ZARP_FIRST = "dirgent.cache.checkusn";
// Expiry and refresh are two keys with the same stem. Negative answers and objects have their own
// lifetimes further down, so a change here does not touch those entries.
const std::string VEXAD_CACHE_EXPIRES ZARP_FIRST = "dirgent.cache.expires";
const std::string VEXAD_CACHE_REFRESH ZARP_FIRST = "dirgent.cache.refresh";
// The identifier says MAX and the key says "size"; there is no "dirgent.cache.buffer.max" in this
// group.
const std::string VEXAD_CACHE_BUFFER_MAX ZARP_FIRST = "dirgent.cache.buffer.size";
const std::string VEXAD_NEGATIVE_CACHE_LIFE ZARP_FIRST = "dirgent.cache.negative.lifetime";
const std::string VEXAD_OBJECT_CACHE_LIFE ZARP_FIRST = "dirgent.cache.object.lifetime";
const std::string VEXAD_CACHE_FLUSH_INTERVAL ZARP_FIRST = "dirgent.cache.flush.interval";
// A ".vy" suffix marks a variant of the flush interval above. VY_REFRESH_INTERVAL, further down,
// uses the same suffix on dirgent.refresh.interval.
const std::string VEXAD_CACHE_FLUSH_INTERVAL_VY ZARP_FIRST = "dirgent.cache.flush.interval.vy";
// Cleanup and flush are separate periodic jobs by their keys, each with an interval of its own.
const std::string VEXAD_CACHE_CLEANUP_INTERVAL ZARP_FIRST = "dirgent.cache.cleanup.interval";
const std::string VEXAD_CACHE_ENCRYPT ZARP_FIRST = "dirgent.cache.encrypt";
// The switch dirgent.cache.encrypt and this type key share their first letters, but "encrypt" is
// not followed by a dot here. Splitting at dots keeps them apart where a plain prefix test would
// not.
const std::string VEXAD_CACHE_ENCTYPE ZARP_FIRST = "dirgent.cache.encryption.type";
// A negative switch: true reads as "no cache".
const std::string VEXAD_CACHE_DISABLE ZARP_FIRST = "dirgent.cache.disable";
const std::string VEXAD_CACHE_UPN_INDEX ZARP_FIRST = "dirgent.cache.upn.index";
// The words are ordered differently in identifier and key: FORCE_UPDATE_INDEX becomes
// "index.update.force".
const std::string VEXAD_CACHE_FORCE_UPDATE_INDEX ZARP_FIRST = "dirgent.cache.index.update.force";

// dirgent.clients and dirgent.client
const std::string VEXAD_SOCKET ZARP_FIRST = "dirgent.clients.socket";
// The number is attached to the last part without a dot, so the first socket key is a plain prefix
// of this one.
const std::string VEXAD_SOCKET2 ZARP_FIRST = "dirgent.clients.socket2";
// Singular "client", while the other keys of this group say "clients". A scan for
// "dirgent.clients." leaves this one out.
const std::string VEXAD_CLIENT_IDLE_TIMEOUT ZARP_FIRST = "dirgent.client.idle.timeout";
const std::string VEXAD_LISTEN_BACKLOG ZARP_FIRST = "dirgent.clients.listen.backlog";
const std::string VEXAD_NUM_CLIENT_THREADS ZARP_FIRST = "dirgent.clients.threads";
// Extends dirgent.clients.threads, as do the stack-size, priority and poll keys. The bare key
// gives the number of threads, and this one the upper limit, so a reader should make sure that the
// first does not exceed the second.
const std::string VEXAD_MAX_CLIENT_THREADS ZARP_FIRST = "dirgent.clients.threads.max";
const std::string VEXAD_STACKSIZE_CLIENT_THREADS ZARP_FIRST = "dirgent.clients.threads.stacksize";
const std::string VEXAD_USE_THREAD_PRIORITY ZARP_FIRST = "dirgent.clients.threads.priority";
// DONE_POLL is reduced to "poll" in the key.
const std::string VEXAD_CLIENTS_DONE_POLL ZARP_FIRST = "dirgent.clients.threads.poll";

// dirgent.cloud
const std::string CLOUD_CONNECTOR_OVERRIDE ZARP_FIRST = "dirgent.cloud.connector";
// The OVERRIDE ending is not part of the key. It tells the reader that the entry is meant to
// replace a value obtained in another way, and the same holds for CLOUD_CONNECTOR_OVERRIDE.
const std::string CLOUD_IWA_URL_OVERRIDE ZARP_FIRST = "dirgent.cloud.iwa.url";
const std::string CLOUD_DIRECT_CONNECTION ZARP_FIRST = "dirgent.cloud.direct.connection";
const std::string CLOUD_REST_VERSION ZARP_FIRST = "dirgent.cloud.rest.version";
const std::string DIRGENT_CLOUD_AUTH_TOKEN_MAX ZARP_FIRST = "dirgent.cloud.auth.token.max";
// Tokens and connections for cloud authentication have separate limits that differ in one word of
// the key.
const std::string DIRGENT_CLOUD_AUTH_CONN_MAX ZARP_FIRST = "dirgent.cloud.auth.conn.max";
const std::string CLOUD_CURL_DEBUG ZARP_FIRST = "dirgent.cloud.curl.debug";
const std::string CLOUD_CONNECTOR_REFRESH_INTERVAL ZARP_FIRST = "dirgent.cloud.connector.refresh.interval";
// The recover interval stands beside the refresh interval with nearly the same identifier. They
// differ in a few letters only, so read the name to the end.
const std::string CLOUD_CONNECTOR_RECOVER_INTERVAL ZARP_FIRST = "dirgent.cloud.connector.recover.interval";

// dirgent.krb5
const std::string KRB5_PASSWD_CHECK_S_ADDRESS ZARP_FIRST = "dirgent.krb5.passwd_check_s_address";
const std::string KRB5_USE_ADDRESSES ZARP_FIRST = "dirgent.krb5.use.addresses";
const std::string KRB5_SEND_NETBIOS_NAME ZARP_FIRST = "dirgent.krb5.send.netbios.name";
// "extra_addresses" is a single part, while "use.addresses" above is two.
const std::string KRB5_EXTRA_ADDRESSES ZARP_FIRST = "dirgent.krb5.extra_addresses";
const std::string KRB5_MANAGED_ACCOUNTS ZARP_FIRST = "dirgent.krb5.managed.accounts";
// The "dirgent." counterpart of ACCOUNT_KEYTAB. Dropping that first part of the key would turn it
// into the other constant's entry.
const std::string KRB5_KEYTAB_NAME ZARP_FIRST = "dirgent.krb5.keytab";
const std::string KRB5_SPNS ZARP_FIRST = "dirgent.krb5.service.principals";
// ENCLIST here and ENCTYPES in ACCOUNT_TKT_ENCTYPES both stand for "encryption.types" in the key.
const std::string KRB5_TKT_ENCLIST ZARP_FIRST = "dirgent.krb5.tkt.encryption.types";
// Ticket types and permitted types are two lists; a type in the first is not automatically in the
// second.
const std::string KRB5_PERMITTED_ENCLIST ZARP_FIRST = "dirgent.krb5.permitted.encryption.types";
const std::string KRB5_KEYTAB_ENTRIES ZARP_FIRST = "dirgent.krb5.keytab.entries";
const std::string KRB5_KEYTAB_CLEAN_NON_FIPS_ENCTYPES ZARP_FIRST = "dirgent.krb5.keytab.clean.nonfips.enctypes";
const std::string KRB5_PRINCIPAL ZARP_FIRST = "dirgent.krb5.principal";
// Only a modifier of dirgent.krb5.principal above, which is a prefix of it. The principal itself
// must be read by exact match.
const std::string KRB5_PRINCIPAL_LOWER ZARP_FIRST = "dirgent.krb5.principal.lower";
// The identifier gives the unit, days, but the key says only "interval". The factor key below
// mentions seconds per day; with the usual 86400, an interval of 28 would be 2419200 seconds,
// which still fits a 32-bit int.
const std::string KRB5_PASSWORD_CHANGE_DAYS ZARP_FIRST = "dirgent.krb5.password.change.interval";
const std::string KRB5_PASSWORD_CHANGE_OFFSET_INTERVAL ZARP_FIRST = "dirgent.krb5.password.change.random_offset.interval";
// FACTOR in the identifier is "secs_per_day" in the key. A smaller number shortens what counts as
// a day, and so the time worked out from the day count.
const std::string KRB5_PASSWORD_CHANGE_FACTOR ZARP_FIRST = "dirgent.krb5.password.change.secs_per_day";
const std::string KRB5_PASSWORD_CHANGE_VERIFY_RETRIES ZARP_FIRST = "dirgent.krb5.password.change.verify.retries";
// The number of verify retries and the pause between them together bound the waiting time: 3
// retries at 10 seconds would wait up to about 30 seconds.
const std::string KRB5_PASSWORD_CHANGE_VERIFY_INTERVAL ZARP_FIRST = "dirgent.krb5.password.change.verify.interval";
const std::string KRB5_CONFFILE_NAME ZARP_FIRST = "dirgent.krb5.conf.file";
// The plain key names the configuration file and this longer one a custom file. The short text is
// a prefix of the long one.
const std::string KRB5_CONFFILE_NAME_CUSTOM ZARP_FIRST = "dirgent.krb5.conf.file.custom";
// Covers Kerberos files only, by its key; dirgent.autoedit is the general entry, and the two are
// looked up separately.
const std::string KRB5_VEXAD_AUTOEDIT ZARP_FIRST = "dirgent.krb5.autoedit";
const std::string KRB5_CONF_DOMAINREALM ZARP_FIRST = "dirgent.krb5.conf.domain_realm";
// Adds ".strict" to the domain_realm key. The underscore follows the section name used in
// krb5.conf.
const std::string KRB5_CONF_DOMAINREALM_STRICT ZARP_FIRST = "dirgent.krb5.conf.domain_realm.strict";
const std::string KRB5_CONF_REALM_ADMIN_SERVER ZARP_FIRST = "dirgent.krb5.conf.realm.admin_server";
const std::string KRB5_CCACHE_FILE_NAME ZARP_FIRST = "dirgent.krb5.ccache.file";
const std::string DIRGENT_KRB5_CACHE_RENEWAL_SERVICE_ACCOUNTS ZARP_FIRST = "dirgent.krb5.cache.renewal.service.accounts";
const std::string DIRGENT_KRB5_SPN_MAPPINGS ZARP_FIRST = "dirgent.krb5.spn.mappings";

// dirgent.ldap
const std::string LDAP_BIND_TIMEOUT ZARP_FIRST = "dirgent.ldap.timeout";
const std::string TRUST_SEARCH_ENABLED ZARP_FIRST = "dirgent.ldap.trust.enabled";
const std::string TRUST_SEARCH_TIMEOUT ZARP_FIRST = "dirgent.ldap.trust.timeout";
// The TRUST_ constants belong to this group because their keys start with dirgent.ldap.trust.
// Their identifiers do not mention LDAP.
const std::string TRUST_SEARCH_LOCAL ZARP_FIRST = "dirgent.ldap.trust.local.domain.only";
const std::string TRUST_EXCLUDED_DOMAINS ZARP_FIRST = "dirgent.ldap.trust.excluded.domains";
// CONNECT is missing from the key, which says only "socket.timeout".
const std::string LDAP_SOCKET_CONNECT_TIMEOUT ZARP_FIRST = "dirgent.ldap.socket.timeout";
const std::string LDAP_PACKET_ENCRYPT ZARP_FIRST = "dirgent.ldap.packet.encrypt";

// dirgent.legacyzone
const std::string LEGACYZONE_MFA_ENABLED ZARP_FIRST = "dirgent.legacyzone.mfa.enabled";
// "cloudurl" is one word here, whereas CLOUD_IWA_URL_OVERRIDE has "url" as a part of its own.
const std::string LEGACYZONE_MFA_CLOUDURL ZARP_FIRST = "dirgent.legacyzone.mfa.cloudurl";
const std::string LEGACYZONE_MFA_REQUIRED_USERS ZARP_FIRST = "dirgent.legacyzone.mfa.required.users";
const std::string LEGACYZONE_MFA_REQUIRED_GROUPS ZARP_FIRST = "dirgent.legacyzone.mfa.required.groups";
// Rescue users and required users are two lists with opposite purposes, so an account in both
// needs a rule in the reading code.
const std::string LEGACYZONE_MFA_RESCUE_USERS ZARP_FIRST = "dirgent.legacyzone.mfa.rescue.users";
const std::string LEGACYZONE_MFA_BACKGROUND_FETCH_INTERVAL ZARP_FIRST = "dirgent.legacyzone.mfa.background.fetch.interval";

// dirgent.local
const std::string LOCAL_GROUP_FILE ZARP_FIRST = "dirgent.local.group.file";
// The file and the merge switch are separate entries: naming a group file does not by itself ask
// for merging.
const std::string MERGE_LOCAL_GROUP ZARP_FIRST = "dirgent.local.group.merge";
const std::string DIRGENT_LOCAL_ACCOUNT_MANAGE ZARP_FIRST = "dirgent.local.account.manage";
const std::string DIRGENT_LOCAL_ACCOUNT_NOTIFICATION_CLI ZARP_FIRST = "dirgent.local.account.notification.cli";
// Extends the key of the notification command above. The limit concerns the length of its
// arguments, not their number.
const std::string DIRGENT_LOCAL_ACCOUNT_NOTIFICATION_CLI_ARG_LENGTH_MAX ZARP_FIRST = "dirgent.local.account.notification.cli.arg.length.max";
const std::string DIRGENT_LOCAL_ACCOUNT_USER_PASSWORD_FIELD ZARP_FIRST = "dirgent.local.account.user.password.field";
// User and group entries have their own password field keys, in line with the separate passwd and
// group databases.
const std::string DIRGENT_LOCAL_ACCOUNT_GROUP_PASSWORD_FIELD ZARP_FIRST = "dirgent.local.account.group.password.field";
const std::string DIRGENT_LOCAL_ACCOUNT_UPDATE_INTERVAL ZARP_FIRST = "dirgent.local.account.update.interval";

// dirgent.netlogon
const std::string NETLOGON_PKT_SEC_TYPE ZARP_FIRST = "dirgent.netlogon.packet.security.type";
const std::string NETLOGON_PKT_SEC_LEVEL_SCHANNEL ZARP_FIRST = "dirgent.netlogon.packet.security.level.schannel";
const std::string NETLOGON_CACHE_CONNECTION ZARP_FIRST = "dirgent.netlogon.cache.connection";
// "cache.conn.timeout" shortens the word that the previous key writes in full as
// "cache.connection", so neither is a prefix of the other.
const std::string NETLOGON_CACHE_CONN_TIMEOUT ZARP_FIRST = "dirgent.netlogon.cache.conn.timeout";
// TIME in the identifier is "timeout" in the key.
const std::string NETLOGON_RETRY_CONNECT_TIME ZARP_FIRST = "dirgent.netlogon.retry.connect.timeout";
const std::string NETLOGON_BENIGN_ERRORS ZARP_FIRST = "dirgent.netlogon.benign.errors";

// dirgent.ntlm
const std::string NTLM_SEPARATORS ZARP_FIRST = "dirgent.ntlm.separators";
const std::string VEXA_NTLM_DOMAINS ZARP_FIRST = "dirgent.ntlm.domains";
const std::string NTLM_VERSION ZARP_FIRST = "dirgent.ntlm.version";
// The VEXA_ prefix is used for some keys of this group and not for others, so look by key when
// adding one.
const std::string VEXA_NTLM_USE_NETLOGON ZARP_FIRST = "dirgent.ntlm.use.netlogon";
const std::string NTLM_SEND_LM_RESPONSE ZARP_FIRST = "dirgent.ntlm.send.lm.response";
// Applies to the SMB connection by its name; the netlogon connection has
// dirgent.netlogon.cache.conn.timeout.
const std::string NTLM_SMB_CONN_TIMEOUT ZARP_FIRST = "dirgent.ntlm.smb.conn.timeout";
const std::string NTLM_BRIVEL_LIST_REFRESH_INTERVAL ZARP_FIRST = "dirgent.ntlm.brivel.list.refresh.interval";

// dirgent.prevalidate
const std::string PREVALIDATE_INTERVAL ZARP_FIRST = "dirgent.prevalidate.interval";
const std::string PREVALIDATE_SERVICE ZARP_FIRST = "dirgent.prevalidate.service";
const std::string PREVALIDATE_ALLOW_USERS ZARP_FIRST = "dirgent.prevalidate.allow.users";
// The prevalidate lists have the same allow and deny, users and groups structure as the pam lists,
// but are separate keys. An entry in pam.allow.groups is not found under this one.
const std::string PREVALIDATE_ALLOW_GROUPS ZARP_FIRST = "dirgent.prevalidate.allow.groups";
const std::string PREVALIDATE_DENY_USERS ZARP_FIRST = "dirgent.prevalidate.deny.users";
const std::string PREVALIDATE_DENY_GROUPS ZARP_FIRST = "dirgent.prevalidate.deny.groups";

// dirgent.watch
const std::string TVL_WATCH_ENABLED ZARP_FIRST = "dirgent.watch.enabled";
const std::string VEXAD_WATCH_CHECK_TIMEOUT ZARP_FIRST = "dirgent.watch.check.timeout";
// The watch timings depend on each other by their names: how often to check, how long one check
// may take, and how long until death is assumed. Checking every 60 seconds with a death timeout of
// 30, for example, would leave less time than one round.
const std::string VEXAD_WATCH_CHECK_FREQUENCY ZARP_FIRST = "dirgent.watch.check.frequency";
const std::string VEXAD_WATCH_DEATH_TIMEOUT ZARP_FIRST = "dirgent.watch.death.timeout";
const std::string VEXAD_WATCH_STARTUP_DELAY ZARP_FIRST = "dirgent.watch.startup.delay";
const std::string VEXAD_WATCH_RETRY_MAX ZARP_FIRST = "dirgent.watch.retry.max";
// FLUSH in the identifier becomes "force.flush" in the key, and the prefix is TVL_ as for the
// enabled key, not VEXAD_.
const std::string TVL_WATCH_FLUSH ZARP_FIRST = "dirgent.watch.force.flush";

// dirgent, other second components
const std::string PAM_NONROOT_SETCRED_ALLOW ZARP_FIRST = "dirgent.pam.nonroot.setcred.allow";
const std::string UDP_SEARCH_TIMEOUT ZARP_FIRST = "dirgent.udp.timeout";
const std::string SKIP_UNUSED_OUTBOUND_TRUSTS ZARP_FIRST = "dirgent.skip.unused.outbound.trusts";
// BLOCK and ALLOW in these six identifiers correspond to "excluded" and "included" in the keys.
// The two words differ by a few letters, and swapping them reverses the filter.
const std::string DOMAIN_BLOCK ZARP_FIRST = "dirgent.excluded.domains";
const std::string DOMAIN_ALLOW ZARP_FIRST = "dirgent.included.domains";
const std::string NTLM_BLOCK ZARP_FIRST = "dirgent.excluded.ntlm.domains";
// Differs from dirgent.included.domains by the inserted "ntlm" part, so it is a list of its own
// and not a subset taken from the general one.
const std::string NTLM_ALLOW ZARP_FIRST = "dirgent.included.ntlm.domains";
const std::string UPN_BLOCK ZARP_FIRST = "dirgent.excluded.upn.suffixes";
const std::string UPN_ALLOW ZARP_FIRST = "dirgent.included.upn.suffixes";
const std::string VEXAD_ZARP2_RECV_TIMEOUT ZARP_FIRST = "dirgent.zarp2.receive.timeout";
const std::string VEXAD_ZARP2_SEND_TIMEOUT ZARP_FIRST = "dirgent.zarp2.send.timeout";
const std::string VEXAD_PAGED_SEARCH_MAX ZARP_FIRST = "dirgent.paged.search.max";
// Written max_conn with an underscore, so dirgent.paged.search.max is a prefix of it even though
// no dot follows. Matching up to the next dot would keep them apart; matching raw characters would
// not.
const std::string VEXAD_PAGED_SEARCH_MAX_CONN ZARP_FIRST = "dirgent.paged.search.max_conn";
const std::string VEXAD_AUTOEDIT ZARP_FIRST = "dirgent.autoedit";
const std::string VEXAD_DATA_SEG_SIZE ZARP_FIRST = "dirgent.ulimit.data.seg.size";
const std::string VEXAD_USE_ALL_CPUS ZARP_FIRST = "dirgent.use.all.cpus";
// An arena is a separate heap region in allocators such as glibc's, where more arenas mean less
// lock contention and more memory.
const std::string VEXAD_MAX_ARENA_NUMBER ZARP_FIRST = "dirgent.max.arena.number";
const std::string VEXAD_PREFERRED_LOGIN_DOMAINS ZARP_FIRST = "dirgent.preferred.login.domains";
// The number in the identifier, 20, appears in the key as "version2".
const std::string VEXAD_20_COMPAT ZARP_FIRST = "dirgent.version2.compatible";
const std::string USE_TOKEN_GROUPS ZARP_FIRST = "dirgent.use.tokengroups";
const std::string USE_KERBEROS_PAC ZARP_FIRST = "dirgent.use.pac";
const std::string USE_KERBEROS_S4U ZARP_FIRST = "dirgent.use.s4u";
const std::string VEXAD_GET_PRIMARY_GROUP ZARP_FIRST = "dirgent.get.primarygroup.membership";
const std::string VEXAD_GET_GROUP_MEMBERSHIP ZARP_FIRST = "dirgent.get.group.membership";
// Identifier prefix VEXDA_, unlike VEXAD_ in the two lines above. Callers must use it as written,
// and a search for VEXAD_GET_ does not show it.
const std::string VEXDA_GET_BUILTIN_GROUPS ZARP_FIRST = "dirgent.get.builtin.membership";
const std::string VEXAD_HASH_ALLOW ZARP_FIRST = "dirgent.hash.allow";
// Allow, deny and expiry for hashes are three keys. Denying and letting expire are different
// matters, so code that stops using hashes should consider the ones already stored.
const std::string VEXAD_HASH_DENY ZARP_FIRST = "dirgent.hash.deny";
const std::string VEXAD_HASH_EXPIRES ZARP_FIRST = "dirgent.hash.expires";
const std::string VEXAD_PREFER_CACHE_TO_VALIDATE ZARP_FIRST = "dirgent.prefer.cache.validation";
const std::string VEXAD_DUMP_CORE ZARP_FIRST = "dirgent.dumpcore";
// The subgroup check sits under "group.membership", not under the cache keys where
// dirgent.cache.checkusn is found.
const std::string VEXAD_SUB_GROUP_USN_CHECK ZARP_FIRST = "dirgent.group.membership.subgroup.usncheck";
const std::string VEXAD_SFU_SCHEMA_FORCE_MSSFU30 ZARP_FIRST = "dirgent.sfu.schema.force.mssfu30";
const std::string TVL_DEFAULT_SCHEMA ZARP_FIRST = "dirgent.default.schema";
const std::string PREFERRED_SITE ZARP_FIRST = "dirgent.preferred.site";
const std::string LOOKUP_SITES ZARP_FIRST = "dirgent.lookup.sites";
// The refresh interval and the idle time of a binding are different limits; the second is
// MAX_BINDING_AGE below, whose key is dirgent.binding.idle.time.
const std::string BINDING_REFRESH_INTERVAL ZARP_FIRST = "dirgent.binding.refresh.interval";
const std::string BINDING_REFRESH_FORCE ZARP_FIRST = "dirgent.binding.refresh.force";
const std::string UPDATEOS_INTERVAL ZARP_FIRST = "dirgent.update.os.interval";
const std::string AZMAN_REFRESH_INTERVAL ZARP_FIRST = "dirgent.azman.refresh.interval";
// The identifier starts with VY_ but the key ends in ".vy", so it belongs to this group and not to
// the one of vy.enabled.
const std::string VY_REFRESH_INTERVAL ZARP_FIRST = "dirgent.refresh.interval.vy";
// Not part of the "dns." group in spite of its identifier: it shares dirgent.dynamic.dns with the
// DUNREL_ constants below.
const std::string DNS_REFRESH_INTERVAL ZARP_FIRST = "dirgent.dynamic.dns.refresh.interval";
// "altupn" is singular here and plural in dirgent.altupns, the key of DIRGENT_ALT_UPN. Neither is
// followed by the same character, so both spellings must be kept.
const std::string ALT_UPN_UPDATE_INTERVAL ZARP_FIRST = "dirgent.altupn.update.interval";
// The identifier says age and the key says idle time. These are different measures: a binding used
// every minute for an hour is an hour old but has hardly been idle.
const std::string MAX_BINDING_AGE ZARP_FIRST = "dirgent.binding.idle.time";
const std::string CLASSICZONE_AUDITLEVEL ZARP_FIRST = "dirgent.classiczone.auditlevel";
const std::string FORCE_GET_SALT ZARP_FIRST = "dirgent.force.salt.lookup";
const std::string NUM_USER_OBJS ZARP_FIRST = "dirgent.fetch.object.count";
const std::string CRED_EXPIRATION_INTERVAL ZARP_FIRST = "dirgent.transient.cred.expiration";
const std::string SNTP_ENABLED ZARP_FIRST = "dirgent.sntp.enabled";
// Depends in sense on the enabled key above, although nothing here links them.
const std::string SNTP_POLL ZARP_FIRST = "dirgent.sntp.poll";
const std::string SAMBA_SYNC ZARP_FIRST = "dirgent.samba.sync";
const std::string MAC_AUTOEDIT_DSPLUGIN ZARP_FIRST = "dirgent.autoedit.dsplugin";
const std::string MAC_AUTOEDIT_ODMODULE ZARP_FIRST = "dirgent.autoedit.odmodule";
// The identifier contains DISABLE but the key does not. Look at the code that reads it before
// deciding what true means, and do not infer it from either name alone.
const std::string MAC_AUTOEDIT_DISABLE_APPLE_PLUGIN ZARP_FIRST = "dirgent.autoedit.apple_adplugin";
const std::string MAC_MAP_HOME_TO_USERS ZARP_FIRST = "dirgent.mac.map.home.to.users";
const std::string VEXAD_DATADIR_CHECK_INTERVAL ZARP_FIRST = "dirgent.disk.check.interval";
// WARN_LEVEL corresponds to "free" in the key, so the value is an amount of free space and the
// warning belongs to values below it. The check interval above uses "dirgent.disk.check" as well.
const std::string VEXAD_DATADIR_FULL_WARN_LEVEL ZARP_FIRST = "dirgent.disk.check.free";
const std::string SFU_DOMAIN_LIST ZARP_FIRST = "dirgent.sfu.domains";
const std::string DIRGENT_ALT_UPN ZARP_FIRST = "dirgent.altupns";
// The DUNREL_ constants from here on have "dynamic.dns" in the key, while dunrel.tcp.timeout and
// dunrel.wait.time stand in their own group. Looking for one family of keys finds only a part of
// them.
const std::string DUNREL_ENABLED ZARP_FIRST = "dirgent.dynamic.dns.enabled";
const std::string DUNREL_CMD ZARP_FIRST = "dirgent.dynamic.dns.command";
const std::string DUNREL_ERROR_FILE ZARP_FIRST = "dirgent.dynamic.dns.error_file";
const std::string ZONED_GROUP_COUNT ZARP_FIRST = "dirgent.zone.group.count";
// USING in the identifier stands for "iterate" in the key.
const std::string USING_PRIVATE_GROUPS ZARP_FIRST = "dirgent.iterate.private.groups";
const std::string DIRGENT_OS_NAME ZARP_FIRST = "dirgent.os.name";
const std::string DIRGENT_OS_VERSION ZARP_FIRST = "dirgent.os.version";
const std::string DIRGENT_OEM_ID ZARP_FIRST = "dirgent.oem.id";
// Has dirgent.os.version as its prefix, so the version itself must be read by exact match.
const std::string DIRGENT_OS_VERSION_USE_WIN7PREFIX ZARP_FIRST = "dirgent.os.version.use.win7prefix";
const std::string DIRGENT_LOOKUP_BY_DISPLAY ZARP_FIRST = "dirgent.user.lookup.display";
// Lookup by display name and by cn are separate switches. Neither attribute is guaranteed to be
// unique in a directory domain, so code that searches by them has to deal with several hits.
const std::string DIRGENT_LOOKUP_BY_CN ZARP_FIRST = "dirgent.user.lookup.cn";
const std::string DIRGENT_ALLOW_COMPUTER_USERS ZARP_FIRST = "dirgent.user.computers";
const std::string DIRGENT_CUSTOM_ATTRIBUTES ZARP_FIRST = "dirgent.custom.attributes";
const std::string DIRGENT_IGNORE_SETGRPSRC ZARP_FIRST = "dirgent.ignore.setgrpsrc";
const std::string DIRGENT_PARSE_NETGROUP ZARP_FIRST = "dirgent.parse.netgroup";
// The value replaces an "@" by the sense of its key, since AT stands as a word in the identifier.
const std::string DIRGENT_NETGROUP_AT ZARP_FIRST = "dirgent.netgroup.at.replacement";
const std::string MAX_SERVERS_TRY ZARP_FIRST = "dirgent.server.try.max";
const std::string UNKNOWN_PASSWORD_EXPIRE ZARP_FIRST = "dirgent.unknown.password.expire";
const std::string GETQLSTATUS_BYPASS ZARP_FIRST = "dirgent.getqlstatus.bypass";
const std::string CLEAN_SUDO_CACHE ZARP_FIRST = "dirgent.sudo.clear.passwd.timestamp";
// Sudo and vyrun each have a key for clearing timestamps. The directories are elsewhere:
// dirgent.sudo.timestampdir is next, but the vyrun one is vyrun.timestampdir in a group of its
// own.
const std::string CLEAN_VYRUN_CACHE ZARP_FIRST = "dirgent.vyrun.clear.passwd.timestamp";
const std::string SUDO_TIMESTAMPDIR ZARP_FIRST = "dirgent.sudo.timestampdir";
const std::string DIRGENT_MFA_ENABLED_OVERRIDE ZARP_FIRST = "dirgent.mfa.enabled.override";
const std::string DIRGENT_LOGONHOURS_LOCAL_ENFORCEMENT ZARP_FIRST = "dirgent.logonhours.local.enforcement";
const std::string DIRGENT_ITERATION_REFRESH_VY_FORCE ZARP_FIRST = "dirgent.iteration.refresh.vy.force";
const std::string DIRGENT_UPDATE_EXTENDED_ATTRIBUTES_WAIT_MAX ZARP_FIRST = "dirgent.update.extended.attributes.wait.max";
// The last constant inside vexa::PN. After the two closing braces the names are in the global
// namespace, so a constant added below them is no longer reached as vexa::PN.
const std::string DIRGENT_LOGIN_SYSRIGHTS_ALLOW_PASSWORDONLY ZARP_FIRST = "dirgent.login.sysrights.allow.passwordonly";

}  // namespace PN
}  // namespace vexa

// internal names, user and group profile
const std::string VEXA_ALT_KEY ZARP_FIRST = "_AltKey";
// The leading underscore sets these names apart from directory attributes. An LDAP attribute name
// must begin with a letter, so "_UnixName" cannot clash with one fetched from a server.
// VEXA_USERNAME, at the end of the file, is a copy of this constant.
const std::string VEXA_UNIXNAME ZARP_FIRST = "_UnixName";
const std::string VEXA_UID ZARP_FIRST = "_Uid";
const std::string VEXA_GID ZARP_FIRST = "_Gid";
// _UidNext and _GidNext extend the text of _Uid and _Gid, so these names have to be compared
// whole.
const std::string VEXA_UIDNEXT ZARP_FIRST = "_UidNext";
const std::string VEXA_GIDNEXT ZARP_FIRST = "_GidNext";
const std::string VEXA_DEFAULT_SHELL ZARP_FIRST = "_DefaultShell";
const std::string VEXA_DEFAULT_HOME ZARP_FIRST = "_DefaultHome";
// The identifier says SHELL, the value _LoginShell. The default is a different name,
// _DefaultShell, so a missing login shell and a missing default can be told apart.
const std::string VEXA_SHELL ZARP_FIRST = "_LoginShell";
const std::string VEXA_GECOS ZARP_FIRST = "_GECOS";
const std::string VEXA_HOMEDIR ZARP_FIRST = "_HomeDirectory";
const std::string VEXA_ZONE_VISIBLE ZARP_FIRST = "_ZoneVisible";
const std::string VEXA_SYSRIGHTS ZARP_FIRST = "_SysRights";
const std::string VEXA_SYSRIGHTS_ACQUIRED ZARP_FIRST = "_SysRightsAcquired";
const std::string VEXA_PARTIAL_USER_INFO ZARP_FIRST = "_PartialUserInfo";
// Contains the text of _SysRights, as does _SysRightsAcquired. Three separate values are kept, and
// the "acquired" one is a state rather than a set of rights by its name.
const std::string VEXA_SYSRIGHTS_FROM_USERGROUPS ZARP_FIRST = "_SysRightsFromUserGroups";
// The value is the very general "_State", though the identifier limits it to local accounts.
// Reusing that text for another purpose on the same object would overwrite it.
const std::string VEXA_LOCAL_ACCOUNT_STATE ZARP_FIRST = "_State";
const std::string VEXA_NTLM_USERNAME ZARP_FIRST = "_NtlmName";
const std::string VEXA_ADMIN ZARP_FIRST = "_Admin";
// From _Admin on to _Mincl the names run in the same order as the "aix." names near the end of the
// file, 45 on both sides. A new one should be added to both lists at the same place so that they
// can still be compared line by line.
const std::string VEXA_ADMGROUPS ZARP_FIRST = "_Admgroups";
const std::string VEXA_AUDITCLASSES ZARP_FIRST = "_Auditclasses";
const std::string VEXA_DAEMON ZARP_FIRST = "_Daemon";
// Pairs with LOGINCHK_ATTR, whose value is aix.login. The "chk" appears in the internal name but
// not in the attribute name, and the same is true of _Rloginchk and _Suchk.
const std::string VEXA_LOGINCHK ZARP_FIRST = "_Loginchk";
const std::string VEXA_RLOGINCHK ZARP_FIRST = "_Rloginchk";
const std::string VEXA_SUCHK ZARP_FIRST = "_Suchk";
const std::string VEXA_SUGROUPS ZARP_FIRST = "_Sugroups";
const std::string VEXA_TPATH ZARP_FIRST = "_Tpath";
// Singular here, while the matching attribute name is the plural aix.ttys.
const std::string VEXA_TTY ZARP_FIRST = "_Tty";
// The U in the identifier is not in the value, which is _Fsize. The hard limit is kept separately
// as _Fsize_hard, so both have to be set to change a limit fully.
const std::string VEXA_UFSIZE ZARP_FIRST = "_Fsize";
const std::string VEXA_UCORE ZARP_FIRST = "_Core";
// Called _UserCpu and not _Cpu, because _Cpu is the value of VEXA_CPU in the next group.
// Shortening this one would make the two names equal.
const std::string VEXA_UCPU ZARP_FIRST = "_UserCpu";
const std::string VEXA_UDATA ZARP_FIRST = "_Data";
const std::string VEXA_URSS ZARP_FIRST = "_Rss";
const std::string VEXA_USTACK ZARP_FIRST = "_Stack";
const std::string VEXA_UNOFILES ZARP_FIRST = "_Nofiles";
// A umask is normally written in octal: 022 means decimal 18, so reading it as a decimal number
// gives other permission bits.
const std::string VEXA_UMASK ZARP_FIRST = "_Umask";
const std::string VEXA_CAPABILITIES ZARP_FIRST = "_Capabilities";
const std::string VEXA_ROLES ZARP_FIRST = "_Roles";
const std::string VEXA_DFLT_ROLES ZARP_FIRST = "_Default_roles";
// The suffix "_hard" is in lower case after a capitalised stem, and comparison is case-sensitive.
// The soft limit has no suffix.
const std::string VEXA_UFSIZE_HARD ZARP_FIRST = "_Fsize_hard";
const std::string VEXA_UCORE_HARD ZARP_FIRST = "_Core_hard";
const std::string VEXA_UCPU_HARD ZARP_FIRST = "_UserCpu_hard";
const std::string VEXA_UDATA_HARD ZARP_FIRST = "_Data_hard";
const std::string VEXA_URSS_HARD ZARP_FIRST = "_Rss_hard";
const std::string VEXA_USTACK_HARD ZARP_FIRST = "_Stack_hard";
const std::string VEXA_UNOFILES_HARD ZARP_FIRST = "_Nofiles_hard";
// Named ULIMIT in the identifier but _Limits in the value, and aix.limits on the attribute side.
const std::string VEXA_ULIMIT ZARP_FIRST = "_Limits";
const std::string VEXA_UTHREADS ZARP_FIRST = "_Threads";
const std::string VEXA_UNPROC ZARP_FIRST = "_Nproc";
// The two hard limits here follow their soft ones directly, unlike the earlier limits, which come
// in one block of soft and one of hard names.
const std::string VEXA_UTHREADS_HARD ZARP_FIRST = "_Threads_hard";
const std::string VEXA_UNPROC_HARD ZARP_FIRST = "_Nproc_hard";
const std::string VEXA_USL ZARP_FIRST = "_Sl";
const std::string VEXA_UDEFSL ZARP_FIRST = "_Defsl";
const std::string VEXA_UEFFSL ZARP_FIRST = "_Effsl";
const std::string VEXA_UMAXSL ZARP_FIRST = "_Maxsl";
const std::string VEXA_UMINSL ZARP_FIRST = "_Minsl";
const std::string VEXA_UTL ZARP_FIRST = "_Tl";
const std::string VEXA_UDEFTL ZARP_FIRST = "_Deftl";
const std::string VEXA_UEFFTL ZARP_FIRST = "_Efftl";
const std::string VEXA_UMAXTL ZARP_FIRST = "_Maxtl";
const std::string VEXA_UMINTL ZARP_FIRST = "_Mintl";
const std::string VEXA_UMAXCL ZARP_FIRST = "_Maxcl";
const std::string VEXA_UMINCL ZARP_FIRST = "_Mincl";
const std::string VEXA_ALT_PWHASH ZARP_FIRST = "_AltPasswordHash";
const std::string VEXA_USER_PWSYNC ZARP_FIRST = "_PwSync";
// Same word as the directory attribute userPrincipalName plus the underscore. VEXA_UPN, with the
// value _Upn, is yet another name, so three strings for a principal name exist in this file.
const std::string VEXA_USER_PRINCIPAL_NAME ZARP_FIRST = "_userPrincipalName";
const std::string VEXA_VERSION ZARP_FIRST = "_version";
const std::string VEXA_DEFAULT_GID ZARP_FIRST = "_DefaultGid";
// The identifier says PRIMARY_GROUP_MEMBERSHIP, the value only _GroupMembership. The primary group
// itself is _primaryGroup further down.
const std::string VEXA_PRIMARY_GROUP_MEMBERSHIP ZARP_FIRST = "_GroupMembership";
const std::string VEXA_GUID ZARP_FIRST = "_GUID";
const std::string VEXA_MASTERDC ZARP_FIRST = "_MasterDC";
const std::string VEXA_KERBEROS_NAME ZARP_FIRST = "_KerberosName";
// Lower-case first letter, unlike most of its neighbours. The spelling is part of the name, since
// "_Depth" would be another key.
const std::string VEXA_OBJ_DEPTH ZARP_FIRST = "_depth";
const std::string VEXA_BLOCK_GRP_INHERITANCE ZARP_FIRST = "_BlockGrpInheritance";
// Differs from VEXA_ZONE_SFU, "_NisDomain", only in the case of one letter. An exact comparison
// separates the two; code that folds case would merge them.
const std::string VEXA_NISDOMAIN ZARP_FIRST = "_nisDomain";
const std::string VEXA_ALT_MAP_USERNAME ZARP_FIRST = "_MapUserName";
// The number is _MapUserId for the user and _MapGroupId for the group, while _MapUserGid is the
// user's own gid. The three are easy to confuse.
const std::string VEXA_ALT_MAP_UID ZARP_FIRST = "_MapUserId";
const std::string VEXA_ALT_MAP_GID ZARP_FIRST = "_MapUserGid";
const std::string VEXA_ALT_MAP_SHELL ZARP_FIRST = "_MapLoginShell";
const std::string VEXA_ALT_MAP_GECOS ZARP_FIRST = "_MapGecos";
const std::string VEXA_ALT_MAP_HOMEDIR ZARP_FIRST = "_MapHomeDirectory";
const std::string VEXA_ALT_MAP_GROUPNAME ZARP_FIRST = "_MapGroupName";
const std::string VEXA_ALT_MAP_GROUP_GID ZARP_FIRST = "_MapGroupId";
const std::string VEXA_ALT_MAP_NISDOMAIN ZARP_FIRST = "_MapNisDomain";

// internal names, zone, site, membership and object bookkeeping
const std::string VEXA_PREFERRED_SITE ZARP_FIRST = "_PreferredSite";
// The preferred site, the subnet site and _SITE are three names, so the source of a site can be
// seen from the name under which it is stored.
const std::string VEXA_SUBNET_SITE ZARP_FIRST = "_SubnetSite";
const std::string VEXA_ZONE_NAME ZARP_FIRST = "_ZoneName";
const std::string VEXA_SHELL_ENABLED ZARP_FIRST = "_ShellEnabled";
const std::string VEXA_COMP_ENABLED ZARP_FIRST = "_ComputerEnabled";
// Reserved for a different subject than VEXA_UCPU, which uses _UserCpu.
const std::string VEXA_CPU ZARP_FIRST = "_Cpu";
const std::string VEXA_TOMCAT_ENABLED ZARP_FIRST = "_TomcatEnabled";
const std::string VEXA_JBOSS_ENABLED ZARP_FIRST = "_JBossEnabled";
const std::string VEXA_WEBLOGIC_ENABLED ZARP_FIRST = "_WebLogicEnabled";
const std::string VEXA_WEBSPHERE_ENABLED ZARP_FIRST = "_WebSphereEnabled";
const std::string VEXA_GROUP_MEMBERS ZARP_FIRST = "_Members";
const std::string VEXA_GROUP_MEMBERS_DN ZARP_FIRST = "_MembersDN";
// The Ovrd and Bkup variants extend "_Members", as does _MembersDN. Copying a member list means
// deciding which of these go with it.
const std::string VEXA_GROUP_MEMBERS_OVRD ZARP_FIRST = "_MembersOvrd";
const std::string VEXA_GROUP_MEMBERS_BKUP ZARP_FIRST = "_MembersBkup";
const std::string VEXA_EXPANDED_AD_MEMBERS ZARP_FIRST = "_ExpandedADMembers";
const std::string VEXA_COMPUTER_MEMBERS ZARP_FIRST = "_Computers";
const std::string VEXA_MEMBERSHIP_OVR ZARP_FIRST = "_MembershipOver";
const std::string VEXA_UNIXNAME_OVR ZARP_FIRST = "_UnixnameOver";
const std::string VEXA_OVRD_NAME ZARP_FIRST = "_OverriddenName";
const std::string VEXA_SUB_GROUPS ZARP_FIRST = "_SubGroups";
// A sum over attributes by its value, though the identifier speaks of a dictionary.
// VEXA_ATTRIBUTE_HASH, further down, is the separate name _AttrHash.
const std::string VEXA_DICTIONARY_SUM ZARP_FIRST = "_attributeSum";
const std::string VEXA_REQUIRED ZARP_FIRST = "_Required";
const std::string VEXA_MANAGED_BY ZARP_FIRST = "_ManagedBy";
const std::string VEXA_ZONE_GUID ZARP_FIRST = "_ZoneGuid";
// The capital N distinguishes it from _nisDomain, the value of VEXA_NISDOMAIN. Neither literal can
// be tidied to match the other without merging two values.
const std::string VEXA_ZONE_SFU ZARP_FIRST = "_NisDomain";
const std::string VEXA_ZONE_SCHEMA ZARP_FIRST = "_Schema";
const std::string VEXA_ZONE_DESCRIPTION ZARP_FIRST = "_Description";
// The zone's setting and the user's setting are stored under different names, _ZonePwSync and
// _PwSync.
const std::string VEXA_ZONE_PWSYNC ZARP_FIRST = "_ZonePwSync";
const std::string VEXA_ZONE_BASE ZARP_FIRST = "_zoneBase";
const std::string VEXA_ALT_DOMAINS ZARP_FIRST = "_alternateDomains";
const std::string VEXA_OBJ_EXTENDED ZARP_FIRST = "_ObjectExtended";
// Holds a name that starts with _ObjectExtended, the value just above, so compare the whole
// string.
const std::string VEXA_OBJ_EXTENDED_LAST ZARP_FIRST = "_ObjectExtendedLast";
const std::string VEXA_PARENT_LINK ZARP_FIRST = "_ParentLink";
const std::string VEXA_UPN ZARP_FIRST = "_Upn";
const std::string VEXA_IS_FOREIGN ZARP_FIRST = "_Foreign";
const std::string VEXA_USERPASSWORD ZARP_FIRST = "_userPassword";
// The shadow names follow the fields of the shadow file after the password. Dates there are
// counted in days since 1 January 1970, not in seconds: day 1 is 86400 seconds.
const std::string VEXA_SHADOW_LASTCHANGE ZARP_FIRST = "_shadowLastChange";
const std::string VEXA_SHADOW_MIN ZARP_FIRST = "_shadowMin";
const std::string VEXA_SHADOW_MAX ZARP_FIRST = "_shadowMax";
const std::string VEXA_SHADOW_WARNING ZARP_FIRST = "_shadowWarning";
// In a shadow entry, inactivity counts days after the password has expired, while the next field,
// expire, is an absolute day number. They must not be compared directly.
const std::string VEXA_SHADOW_INACTIVE ZARP_FIRST = "_shadowInactive";
const std::string VEXA_SHADOW_EXPIRE ZARP_FIRST = "_shadowExpire";
const std::string VEXA_SHADOW_FLAG ZARP_FIRST = "_shadowFlag";
const std::string VEXA_EXT_FILTER ZARP_FIRST = "_ExtensionsFilter";
const std::string VEXA_EXT_APPLIED ZARP_FIRST = "_ExtensionsApplied";
// Capitals as in _GUID and _SITE. "_Sid" would be a different name.
const std::string VEXA_SID ZARP_FIRST = "_SID";
const std::string VEXA_SITE ZARP_FIRST = "_SITE";

// internal names, cloud connection
const std::string VEXA_CLOUD_URL ZARP_FIRST = "_cloudURL";
const std::string VEXA_CLOUD_CONNECTOR_PORT ZARP_FIRST = "_cloudConnectorPort";
const std::string VEXA_CLOUD_CONNECTOR_SITE ZARP_FIRST = "_cloudConnectorSite";
const std::string VEXA_CLOUD_TENANT_ID ZARP_FIRST = "_cloudTenantID";
const std::string VEXA_CLOUD_PROXY_FQDN ZARP_FIRST = "_cloudProxyFQDN";
const std::string VEXA_CLOUD_PROXY_SCP ZARP_FIRST = "_cloudProxySCP";
// The zone's address is kept apart from _cloudURL, so one does not overwrite the other when both
// are known.
const std::string VEXA_ZONE_CLOUD_URL ZARP_FIRST = "_zoneCloudURL";
const std::string VEXA_CLOUD_WEB_PROXY ZARP_FIRST = "_cloudWebProxy";
// Address and switch of the web proxy are separate names, and _cloudWebProxy is a prefix of this
// one.
const std::string VEXA_CLOUD_WEB_PROXYENABLED ZARP_FIRST = "_cloudWebProxyEnabled";
const std::string VEXA_CLOUD_CONNECTOR_IWA_ENABLED ZARP_FIRST = "_cloudIWAEnabled";
const std::string VEXA_CLOUD_CONNECTOR_IWA_HOSTNAME ZARP_FIRST = "_cloudIWAHostname";
const std::string VEXA_CLOUD_CONNECTOR_IWA_USEHTTPS ZARP_FIRST = "_cloudIWAUseHttps";
const std::string VEXA_CLOUD_CONNECTOR_IWA_HTTP_PORT ZARP_FIRST = "_cloudIWAHttpPort";
// HTTP and HTTPS ports are held separately, and _cloudIWAUseHttps says which of them applies. A
// change of the switch therefore needs no change of the stored ports.
const std::string VEXA_CLOUD_CONNECTOR_IWA_HTTPS_PORT ZARP_FIRST = "_cloudIWAHttpsPort";

// internal names, object type, cached credentials, group lists, domain controllers, password policy
const std::string VEXA_OBJ_TYPE ZARP_FIRST = "_DSobjectType";
const std::string VEXA_PASSWD_HASH ZARP_FIRST = "_passwordHash";
// Hash, salt and time are stored under separate names. A hash can only be checked with the salt it
// was made with, so the two must be replaced together.
const std::string VEXA_PASSWD_SALT ZARP_FIRST = "_passwordSalt";
const std::string VEXA_USER_SERVICE_TICKET ZARP_FIRST = "_userServiceTicket";
const std::string VEXA_USER_SERVICE_TICKET_USN ZARP_FIRST = "_ticketUsn";
// Not the same name as _passwordSalt. Both identifiers end in SALT, and mixing them up would give
// a hash that does not match.
const std::string VEXA_USER_SALT ZARP_FIRST = "_userSalt";
const std::string VEXA_HASH_TIME ZARP_FIRST = "_hashTimestamp";
const std::string VEXA_GROUPS ZARP_FIRST = "_groupSidList";
// Extends _groupSidList with "PAC", which keeps the list taken from a Kerberos ticket apart from
// the other one.
const std::string VEXA_GROUPS_PAC ZARP_FIRST = "_groupSidListPAC";
const std::string VEXA_LDAP_FILTER ZARP_FIRST = "_vexaldapFilter";
const std::string VEXA_OBJECT_CATEGORY ZARP_FIRST = "_objectCategory";
// A USN is counted by one domain controller for itself. Numbers from different controllers cannot
// be compared, so a stored one is useful only together with its server.
const std::string VEXA_EXTOBJ_USN ZARP_FIRST = "_extendedObjUSN";
const std::string VEXA_PREFER_AD_LOGIN ZARP_FIRST = "_preferAdLogin";
const std::string VEXA_PRIMARY_GROUP ZARP_FIRST = "_primaryGroup";
const std::string VEXA_UNIX_GROUPS ZARP_FIRST = "_unixGroups";
// Names and numbers of the Unix groups are two lists, as are _requiredGroups and _requiredGIDs. If
// one is updated alone they no longer describe the same groups.
const std::string VEXA_UNIX_GIDS ZARP_FIRST = "_unixGIDs";
const std::string VEXA_REQUIRED_GIDS ZARP_FIRST = "_requiredGIDs";
const std::string VEXA_REQUIRED_GROUPS ZARP_FIRST = "_requiredGroups";
const std::string VEXA_FAILED_AUTH_COUNT ZARP_FIRST = "_failedAuthCount";
// A capital O in "_lockOutTime", but "_lockoutDuration" has a small one. Both spellings are part
// of the names.
const std::string VEXA_LOCKOUT_TIME ZARP_FIRST = "_lockOutTime";
const std::string VEXA_UPDATE_MEMBERSHIP_NEEDED ZARP_FIRST = "_updateMembershipNeeded";
// The needed and acquired flags are separate, so "must be fetched again" and "was fetched before"
// can be true together.
const std::string VEXA_MEMBERSHIP_ACQUIRED ZARP_FIRST = "_MembershipAcquired";
const std::string VEXA_UNIX_MEMBERSHIP_ACQUIRED ZARP_FIRST = "_UnixMembershipAcquired";
const std::string VEXA_FOREST_NAME ZARP_FIRST = "_ForestName";
const std::string VEXA_DOMAIN_NAME ZARP_FIRST = "_DomainName";
const std::string VEXA_GC_LIST ZARP_FIRST = "_GCList";
const std::string VEXA_DC_LIST ZARP_FIRST = "_DCList";
// "_dead" and "_lastSweep" have no "dc" in them, unlike the _dc names below.
const std::string VEXA_DEAD ZARP_FIRST = "_dead";
const std::string VEXA_LAST_SWEEP ZARP_FIRST = "_lastSweep";
const std::string VEXA_DNS_NAME ZARP_FIRST = "_dnsName";
const std::string VEXA_DC_GOOD ZARP_FIRST = "_dcGood";
// The response time is stored separately from _dcLastSniff, so how fast a controller answered is
// not to be read as when it was last tried.
const std::string VEXA_DC_LAST_RESPONSE_TIME ZARP_FIRST = "_dcLastResponseTime";
const std::string VEXA_DC_LAST_SNIFF ZARP_FIRST = "_dcLastSniff";
const std::string VEXA_DC_TYPE ZARP_FIRST = "_dcType";
const std::string VEXA_DC_FLAGS ZARP_FIRST = "_dcFlags";
const std::string VEXA_DC_NBDOMAIN_NAME ZARP_FIRST = "_dcNBDomainName";
const std::string VEXA_DC_SITE ZARP_FIRST = "_dcSite";
// The controller's own site and the site closest to the client are two values. When they are
// equal, the controller is a nearby one.
const std::string VEXA_DC_CLOSEST_SITE ZARP_FIRST = "_dcClosestSite";
const std::string VEXA_DC_VERSION ZARP_FIRST = "_dcVersion";
const std::string VEXA_PSO_MAX_PW_AGE ZARP_FIRST = "_PwageMax";
// The values read _PwageMax and _PwageMin, with the limit at the end, unlike the identifiers. The
// corresponding directory attributes are msDS-MaximumPasswordAge and msDS-MinimumPasswordAge.
const std::string VEXA_PSO_MIN_PW_AGE ZARP_FIRST = "_PwageMin";
const std::string VEXA_PSO_BADCOUNT ZARP_FIRST = "_LockoutCount";
const std::string VEXA_PSO_DURATION ZARP_FIRST = "_lockoutDuration";

// internal names, NIS map fields
const std::string VEXA_NETGROUP_NAME ZARP_FIRST = "_ngrName";
const std::string VEXA_NETGROUP_MEMBER_GROUPS ZARP_FIRST = "_ngrMemberGroups";
// The triples named directly and the full set, _ngrAllTriples, are kept apart. A netgroup may
// contain other netgroups, so the full set can be larger and the two must not be exchanged.
const std::string VEXA_NETGROUP_TRIPLES ZARP_FIRST = "_ngrTriples";
const std::string VEXA_NETGROUP_ALL_TRIPLES ZARP_FIRST = "_ngrAllTriples";
const std::string VEXA_NETGROUP_AD_GROUPS ZARP_FIRST = "_ngrADGroups";
const std::string VEXA_PROTOCOL_NAME ZARP_FIRST = "_protoName";
// The protocol names follow the fields of a protocols entry: name, number, aliases. For tcp the
// number is 6.
const std::string VEXA_PROTOCOL_NUMBER ZARP_FIRST = "_protoNumber";
const std::string VEXA_PROTOCOL_ALIASES ZARP_FIRST = "_protoAliases";
const std::string VEXA_RPC_NAME ZARP_FIRST = "_rpcName";
const std::string VEXA_RPC_NUMBER ZARP_FIRST = "_rpcNumber";
const std::string VEXA_RPC_ALIASES ZARP_FIRST = "_rpcAliases";
const std::string VEXA_NET_NAME ZARP_FIRST = "_netName";
// Network name and network number are split here as _netName and _netNet. The mask is not among
// these names but under _netmaskMask.
const std::string VEXA_NET_NET ZARP_FIRST = "_netNet";
const std::string VEXA_NET_ALIASES ZARP_FIRST = "_netAliases";
const std::string VEXA_HOST_NAME ZARP_FIRST = "_hostName";
const std::string VEXA_HOST_IPADDR ZARP_FIRST = "_hostIpaddr";
const std::string VEXA_HOST_ALIASES ZARP_FIRST = "_hostAliases";
const std::string VEXA_ETHER_ADDR ZARP_FIRST = "_etherAddr";
// An ethers entry has the address first and the host name second, and the two constants keep that
// order.
const std::string VEXA_ETHER_NAME ZARP_FIRST = "_etherName";
const std::string VEXA_ALIAS_NAME ZARP_FIRST = "_aliasName";
const std::string VEXA_ALIAS_MEMBERS ZARP_FIRST = "_aliasMembers";
const std::string VEXA_SERVICE_NAME ZARP_FIRST = "_serviceName";
const std::string VEXA_SERVICE_PORT ZARP_FIRST = "_servicePort";
// Port and protocol are separate because a service is identified by name and protocol together:
// the same name may exist for both tcp and udp.
const std::string VEXA_SERVICE_PROTO ZARP_FIRST = "_serviceProto";
const std::string VEXA_SERVICE_ALIASES ZARP_FIRST = "_serviceAliases";
const std::string VEXA_AUUSER_NAME ZARP_FIRST = "_auUserName";
const std::string VEXA_AUUSER_ALWAYS ZARP_FIRST = "_auUserAlways";
// The always and never flags are the second and third fields of an audit_user entry. Exchanging
// them reverses what is audited.
const std::string VEXA_AUUSER_NEVER ZARP_FIRST = "_auUserNever";
const std::string VEXA_PROF_ATTR_NAME ZARP_FIRST = "_profAttrName";
// These five names follow the colon-separated fields of a prof_attr line: name, two reserved
// fields, description, attributes. The reserved ones are usually empty but must be kept so that
// the later fields stay in position.
const std::string VEXA_PROF_ATTR_RES1 ZARP_FIRST = "_profAttrRes1";
const std::string VEXA_PROF_ATTR_RES2 ZARP_FIRST = "_profAttrRes2";
const std::string VEXA_PROF_ATTR_DESC ZARP_FIRST = "_profAttrDesc";
const std::string VEXA_PROF_ATTR_ATTR ZARP_FIRST = "_profAttrAttr";
const std::string VEXA_EXEC_ATTR_NAME ZARP_FIRST = "_execAttrName";
// An exec_attr line has seven fields, and the names here follow them in order. The reserved fields
// stand between type and id, not directly after the name as in prof_attr.
const std::string VEXA_EXEC_ATTR_POLICY ZARP_FIRST = "_execAttrPolicy";
const std::string VEXA_EXEC_ATTR_TYPE ZARP_FIRST = "_execAttrType";
const std::string VEXA_EXEC_ATTR_RES1 ZARP_FIRST = "_execAttrRes1";
const std::string VEXA_EXEC_ATTR_RES2 ZARP_FIRST = "_execAttrRes2";
const std::string VEXA_EXEC_ATTR_ID ZARP_FIRST = "_execAttrId";
const std::string VEXA_EXEC_ATTR_ATTR ZARP_FIRST = "_execAttrAttr";
const std::string VEXA_AUTH_ATTR_NAME ZARP_FIRST = "_authAttrName";
const std::string VEXA_AUTH_ATTR_RES1 ZARP_FIRST = "_authAttrRes1";
const std::string VEXA_AUTH_ATTR_RES2 ZARP_FIRST = "_authAttrRes2";
// Short and long description are fields four and five of an auth_attr line, after the two reserved
// fields.
const std::string VEXA_AUTH_ATTR_SHORT_DESC ZARP_FIRST = "_authAttrShortDesc";
const std::string VEXA_AUTH_ATTR_LONG_DESC ZARP_FIRST = "_authAttrLongDesc";
const std::string VEXA_AUTH_ATTR_ATTR ZARP_FIRST = "_authAttrAttr";
const std::string VEXA_USER_ATTR_NAME ZARP_FIRST = "_userAttrName";
// The qualifier comes before the reserved fields in user_attr, so the attributes are the fifth
// field here, as in prof_attr, but the second field has another meaning.
const std::string VEXA_USER_ATTR_QUALIFIER ZARP_FIRST = "_userAttrQualifier";
const std::string VEXA_USER_ATTR_RES1 ZARP_FIRST = "_userAttrRes1";
const std::string VEXA_USER_ATTR_RES2 ZARP_FIRST = "_userAttrRes2";
const std::string VEXA_USER_ATTR_ATTR ZARP_FIRST = "_userAttrAttr";
const std::string VEXA_BOOTPARAMS_NAME ZARP_FIRST = "_bootparamsName";
const std::string VEXA_BOOTPARAMS_DESC ZARP_FIRST = "_bootparamsDesc";
const std::string VEXA_PRINTER_NAME ZARP_FIRST = "_printerName";
const std::string VEXA_PRINTER_DESC ZARP_FIRST = "_printerDesc";
const std::string VEXA_PRINTER_ALIASES ZARP_FIRST = "_printerAliases";
const std::string VEXA_PROJECT_NAME ZARP_FIRST = "_projectName";
// The value keeps the short form "Projid". Names here follow the project file: name, id, comment,
// users, groups, attributes.
const std::string VEXA_PROJECT_PROJID ZARP_FIRST = "_projectProjid";
const std::string VEXA_PROJECT_COMMENT ZARP_FIRST = "_projectComment";
const std::string VEXA_PROJECT_USERS ZARP_FIRST = "_projectUsers";
const std::string VEXA_PROJECT_GROUPS ZARP_FIRST = "_projectGroups";
const std::string VEXA_PROJECT_ATTR ZARP_FIRST = "_projectAttr";
const std::string VEXA_NETMASK_NAME ZARP_FIRST = "_netmaskName";
const std::string VEXA_NETMASK_MASK ZARP_FIRST = "_netmaskMask";
// Marks an entry as unusable by its name, which is a different matter from _negativeResponse
// below, the name for an object that was not found.
const std::string VEXA_NSSENTRY_INVALID ZARP_FIRST = "_nssEntryInvalid";
const std::string VEXA_AUTO_KEY ZARP_FIRST = "_automountKey";
// Key, info and comment describe one line of an automount map, while _automountMapName identifies
// the map. The key alone is not unique across maps.
const std::string VEXA_AUTO_INFO ZARP_FIRST = "_automountInfo";
const std::string VEXA_AUTO_COMMENT ZARP_FIRST = "_automountComment";
const std::string VEXA_AUTO_MAPNAME ZARP_FIRST = "_automountMapName";

// internal names, markers and search bookkeeping
const std::string VEXA_NONEXIST ZARP_FIRST = "_negativeResponse";
const std::string VEXA_LOCAL_ACCT_INCOMPLETE_RESULT_LIST ZARP_FIRST = "_LocalAcctIncompleteResultList";
// The value is simply "_marker". VEXA_ZONE_CATEGORY just below, "_zone", is likewise a category
// name rather than an attribute holding data, going by its identifier.
const std::string VEXA_MARKER_CATEGORY ZARP_FIRST = "_marker";
const std::string VEXA_SEARCH_LIST ZARP_FIRST = "_searchGuidList";
const std::string VEXA_SEARCH_SID_LIST ZARP_FIRST = "_searchSidList";
// Says whether the SID list has been filled, so an empty list and a list not yet built can be told
// apart.
const std::string VEXA_SEARCH_SID_LIST_POPULATED ZARP_FIRST = "_searchSidListPopulated";
const std::string VEXA_ZONE_CATEGORY ZARP_FIRST = "_zone";
const std::string VEXA_LAST_PREVAL_USERS ZARP_FIRST = "_lastPrevalUsers";
const std::string VEXA_IS_FAKEOBJECT ZARP_FIRST = "_FakeObject";
const std::string VEXA_OBJECT_EXPIRETIME ZARP_FIRST = "_ObjectExpireTime";
// Contains the user's actual shell by its name, beside _LoginShell, so that a substitute can be
// shown without losing the original.
const std::string VEXA_USER_REAL_SHELL ZARP_FIRST = "_UserRealShell";
const std::string VEXA_ATTRIBUTE_HASH ZARP_FIRST = "_AttrHash";
const std::string VEXA_OBJ_REFRESHED_FROM_AD ZARP_FIRST = "_ObjRefreshedFromAD";
const std::string VEXA_UNKNOWN_SIDS ZARP_FIRST = "_unknownSidList";
// The temporary list has a name of its own, which allows a new list to be built while
// _unknownSidList remains readable.
const std::string VEXA_UNKNOWN_SIDS_TEMP ZARP_FIRST = "_unknownSidListTemp";

// other internal names
const std::string MSRPC_TRUST_FLAGS ZARP_FIRST = "_msrpcTrustFlags";
// An index, not a name: it refers to a position in a list of trusts, so it loses its meaning when
// that list is reordered or filtered.
const std::string MSRPC_PARENT_INDEX ZARP_FIRST = "_msrpcParentIndex";
const std::string AD_PWCHG_WARN ZARP_FIRST = "_pwdChangeWarn";
const std::string AD_PWCHG_MIN ZARP_FIRST = "_minPwdAge";
const std::string AD_PWCHG_MAX ZARP_FIRST = "_maxPwdAge";
// The display variant is separate from _maxPwdAge, so a change to the shown value leaves the one
// used for calculation alone.
const std::string AD_PWCHG_MAX_DISPLAY ZARP_FIRST = "_maxPwdAgeDisplay";
const std::string AD_DN ZARP_FIRST = "_dn";
// Although their identifiers start with AD_, these names begin with an underscore and so are not
// directory attributes. Asking a server for "_dn" or "_server" would return nothing.
const std::string AD_SERVER ZARP_FIRST = "_server";

// directory attribute names
const std::string AD_OBJECT_CLASS ZARP_FIRST = "objectClass";
// Binary in the directory, not the S-1-... text, so the value may contain zero bytes and must be
// handled with its length.
const std::string AD_OBJECT_SID ZARP_FIRST = "objectSid";
// Multi-valued: an account moved between domains can carry several old SIDs, and access checks may
// depend on them.
const std::string AD_SID_HISTORY ZARP_FIRST = "sIDHistory";
const std::string AD_OBJECT_CATEGORY ZARP_FIRST = "objectCategory";
const std::string AD_USER_PRINCIPAL_NAME ZARP_FIRST = "userPrincipalName";
const std::string AD_USERNAME ZARP_FIRST = "sAMAccountName";
// A signed 32-bit number of flags. The top bit marks a security group, so a global security group
// reads as -2147483646, which is 0x80000002; test bits instead of comparing for equality or
// greater than zero.
const std::string AD_GROUP_TYPE ZARP_FIRST = "groupType";
// Counts 100-nanosecond steps from 1601. Both 0 and 9223372036854775807 mean that the account does
// not expire, so neither may be treated as a date.
const std::string AD_USER_EXPIRE ZARP_FIRST = "accountExpires";
// Uses the same time scale, but 0 here means that the password must be changed at the next logon.
const std::string AD_PWCHG_LAST ZARP_FIRST = "pwdLastSet";
const std::string AD_USER_WORKSTATIONS ZARP_FIRST = "userWorkstations";
const std::string AD_OS_NAME ZARP_FIRST = "operatingSystem";
const std::string AD_OS_VERSION ZARP_FIRST = "operatingSystemVersion";
const std::string AD_OS_SERVICEPACK ZARP_FIRST = "operatingSystemServicePack";
const std::string AD_LOCAL_POLICY ZARP_FIRST = "localPolicyFlags";
// Only the last number of the group's SID, not a Unix gid. The full SID is formed by appending it
// to the domain's SID; 513, for example, is Domain Users.
const std::string AD_PRIMARY_GID ZARP_FIRST = "primaryGroupID";
// Computed by the server when it is asked for, so it cannot be used in a search filter.
const std::string AD_PRIMARY_GROUP_TOKEN ZARP_FIRST = "primaryGroupToken";
// Read from the root entry of one server and valid for that server only.
const std::string AD_HIGHEST_USN ZARP_FIRST = "highestCommittedUSN";
const std::string AD_ROOT_NAMING_CTX ZARP_FIRST = "rootDomainNamingContext";
const std::string AD_GROUP_MEMBERS ZARP_FIRST = "member";
const std::string AD_SERVER_PRINCIPAL_NAME ZARP_FIRST = "servicePrincipalName";
const std::string AD_DESCRIPTION ZARP_FIRST = "description";
// The SID of the trusted domain in a trust object, which is a different attribute from objectSid.
const std::string AD_SID ZARP_FIRST = "securityIdentifier";
const std::string AD_KEY_VERSION_NUMBER ZARP_FIRST = "msDS-KeyVersionNumber";
// A bit mask: 8 is AES128 and 16 is AES256, so 24 allows both. An absent value is not the same as
// a list of no types.
const std::string AD_SUPPORTED_ENCTYPES ZARP_FIRST = "msDS-SupportedEncryptionTypes";
const std::string AD_KEYWORDS ZARP_FIRST = "keywords";
const std::string AD_MANAGED_BY ZARP_FIRST = "managedBy";
const std::string AD_MANAGED_OBJECTS ZARP_FIRST = "managedObjects";
// Computed by the server, like primaryGroupToken, and returned only when requested by name.
const std::string AD_CANONICAL_NAME ZARP_FIRST = "canonicalName";
const std::string AD_DISTINGUISHED_NAME ZARP_FIRST = "distinguishedName";
const std::string AD_DEFAULT_NAMING_CTX ZARP_FIRST = "defaultNamingContext";
const std::string AD_LDAP_SERVICE_NAME ZARP_FIRST = "ldapServiceName";
const std::string AD_FLAGS ZARP_FIRST = "flags";
// The capital pattern dNSHostName is the schema's own. LDAP servers ignore case in attribute
// names, but a std::string lookup in a result does not.
const std::string AD_DNS_NAME ZARP_FIRST = "dNSHostName";
// The Windows home folder, usually a network path. The Unix one is unixHomeDirectory, held by
// AD_R2_HOMEDIR below, and the two must not be mixed.
const std::string AD_HOME_DIRECTORY ZARP_FIRST = "homeDirectory";
const std::string AD_HOME_DRIVE ZARP_FIRST = "homeDrive";
const std::string AD_TRUST_ATTRIBUTES ZARP_FIRST = "trustAttributes";
// 1 is inbound, 2 is outbound and 3 is both, so the directions can be tested as bits.
const std::string AD_TRUST_DIRECTION ZARP_FIRST = "trustDirection";
const std::string AD_TRUST_TYPE ZARP_FIRST = "trustType";
const std::string AD_FLAT_NAME ZARP_FIRST = "flatName";
const std::string AD_NC_NAME ZARP_FIRST = "nCName";
const std::string AD_NETBIOS_NAME ZARP_FIRST = "nETBIOSName";
const std::string AD_POSTAL_ADDRESS ZARP_FIRST = "postalAddress";
// A bit field: 512 is a normal account and 2 means disabled, so a disabled normal account shows
// 514. Use a mask, as a comparison with 512 fails once another bit is set.
const std::string AD_USER_ACCNT_CONTROL ZARP_FIRST = "userAccountControl";
const std::string AD_DISPLAY_NAME ZARP_FIRST = "displayName";
const std::string AD_NAME ZARP_FIRST = "name";
const std::string AD_GIVEN_NAME ZARP_FIRST = "givenName";
const std::string AD_SN ZARP_FIRST = "sn";
const std::string AD_CN ZARP_FIRST = "cn";
const std::string AD_OU ZARP_FIRST = "ou";
// Leaves out the primary group, which has to be added from primaryGroupID. It also lists direct
// memberships only.
const std::string AD_MEMBEROF ZARP_FIRST = "memberOf";
// Kept by each domain controller for itself and not replicated, so the latest logon is the highest
// value over the controllers.
const std::string AD_LAST_LOGON ZARP_FIRST = "lastLogon";
const std::string AD_LOGON_COUNT ZARP_FIRST = "logonCount";
// 0 means not locked. A non-zero value may also be an old lock whose duration has passed, so the
// lockout duration is needed for a decision.
const std::string AD_LOCKOUT_TIME ZARP_FIRST = "lockoutTime";
// 21 bytes, one bit for each of the 168 hours of a week, in UTC. A local time must be converted
// before the bit is picked.
const std::string AD_LOGON_HOURS ZARP_FIRST = "logonHours";
const std::string AD_BADPW_TIME ZARP_FIRST = "badPasswordTime";
const std::string AD_BADPW_COUNT ZARP_FIRST = "badPwdCount";
const std::string AD_WHEN_CREATED ZARP_FIRST = "whenCreated";
const std::string AD_WHEN_CHANGED ZARP_FIRST = "whenChanged";
const std::string AD_USN_CREATED ZARP_FIRST = "uSNCreated";
// A change counter of the answering server. It grows with every change there, but the number for
// the same object differs between servers.
const std::string AD_USN_CHANGED ZARP_FIRST = "uSNChanged";
const std::string AD_MODIFY_TIME ZARP_FIRST = "modifyTimeStamp";
// Computed, and available only in a search with base scope on the object itself. It returns SIDs
// with nested groups already expanded, which saves following memberOf step by step.
const std::string AD_TOKEN_GROUPS ZARP_FIRST = "tokenGroups";
const std::string AD_TOKEN_GROUPS_GAU ZARP_FIRST = "tokenGroupsGlobalAndUniversal";
const std::string AD_ALT_UPN ZARP_FIRST = "uPNSuffixes";
const std::string AD_RESULTANT_PSO ZARP_FIRST = "msDS-ResultantPSO";
// The server has already worked in the policy that applies to the user. The maximum value of the
// number type means that the password does not expire.
const std::string AD_PASSWORD_EXPIRY ZARP_FIRST = "msDS-UserPasswordExpiryTimeComputed";
// Stored as a negative count of 100-nanosecond steps: 42 days are -36288000000000. The sign has to
// be turned before adding it to pwdLastSet.
const std::string AD_PSO_MAX_PW_AGE ZARP_FIRST = "msDS-MaximumPasswordAge";
const std::string AD_PSO_MIN_PW_AGE ZARP_FIRST = "msDS-MinimumPasswordAge";
const std::string AD_PSO_BADCOUNT ZARP_FIRST = "msDS-LockoutThreshold";
// Negative in the same way as the ages above, whereas msDS-LockoutThreshold is a plain count.
const std::string AD_PSO_DURATION ZARP_FIRST = "msDS-LockoutDuration";
// These are the RFC 2307 names, against the msSFU30 names in the next group. A domain uses one set
// or the other for Unix data, so code must pick the set before searching.
const std::string AD_R2_USERNAME ZARP_FIRST = "uid";
const std::string AD_R2_UID ZARP_FIRST = "uidNumber";
const std::string AD_R2_GID ZARP_FIRST = "gidNumber";
const std::string AD_R2_SHELL ZARP_FIRST = "loginShell";
const std::string AD_R2_HOMEDIR ZARP_FIRST = "unixHomeDirectory";
// Holds login names. AD_GROUP_MEMBERS, "member", holds distinguished names, so entries of the two
// lists cannot be compared without a lookup.
const std::string AD_R2_GROUP_MEMBERS ZARP_FIRST = "memberUid";
const std::string AD_R2_PASSWORD ZARP_FIRST = "unixUserPassword";
const std::string AD_R2_GECOS ZARP_FIRST = "gecos";
const std::string AD_ALT_PWSYNC_PWHASH ZARP_FIRST = "altSecurityIdentities";
// Binary, and the server returns only the parts the caller is allowed to read and has asked for.
const std::string AD_NT_SECDESC ZARP_FIRST = "nTSecurityDescriptor";
const std::string AD_MAIL ZARP_FIRST = "mail";
const std::string AD_DEPARTMENT ZARP_FIRST = "department";
const std::string AD_MOBILE ZARP_FIRST = "mobile";
const std::string AD_TITLE ZARP_FIRST = "title";
const std::string AD_TELEPHONE_NUMBER ZARP_FIRST = "telephoneNumber";
const std::string AD_ADM_DESCRIPTION ZARP_FIRST = "adminDescription";
const std::string AD_WBEM_PATH ZARP_FIRST = "wbemPath";
const std::string AD_WWW_HOME_PAGE ZARP_FIRST = "wWWHomePage";

// Services for UNIX attribute names
const std::string SFU_USERNAME ZARP_FIRST = "msSFU30Name";
const std::string SFU_UID ZARP_FIRST = "msSFU30UidNumber";
const std::string SFU_GID ZARP_FIRST = "msSFU30GidNumber";
const std::string SFU_SHELL ZARP_FIRST = "msSFU30LoginShell";
const std::string SFU_GECOS ZARP_FIRST = "msSFU30Gecos";
// Contains "HomeDirectory" with a capital H after the prefix. The prefix is part of the attribute
// name and must not be stripped for the query.
const std::string SFU_HOMEDIR ZARP_FIRST = "msSFU30HomeDirectory";
const std::string SFU_PASSWORD ZARP_FIRST = "msSFU30Password";
const std::string SFU_DOMAIN ZARP_FIRST = "msSFU30NisDomain";
// Holds distinguished names, unlike memberUid in the RFC 2307 set, so the two kinds of Unix member
// list need different handling. SFU_USERNAME, first in this group, is copied into SFU_GROUPNAME at
// the end.
const std::string SFU_GROUP_MEMBERS ZARP_FIRST = "msSFU30PosixMember";

// object categories
const std::string AD_GROUP_CATEGORY ZARP_FIRST = "Group";
// Contacts have this category as well as users, so a filter on it alone also finds entries that
// are not accounts. Adding objectClass=user removes them.
const std::string AD_USER_CATEGORY ZARP_FIRST = "Person";
const std::string AD_COMPUTER_CATEGORY ZARP_FIRST = "Computer";
const std::string AD_CONTAINER_CATEGORY ZARP_FIRST = "Container";
const std::string AD_ORGUNIT_CATEGORY ZARP_FIRST = "Organizational-Unit";
// Copied into VEXA_EXT_CATEGORY at the end of the file, so an edit here also changes that
// constant.
const std::string AD_SCP_CATEGORY ZARP_FIRST = "Service-Connection-Point";
// AD_CLSSTORE_CATEGORY below holds the same text from a literal of its own. The two stay equal
// only if both are edited.
const std::string AD_CLASS_STORE_CATEGORY ZARP_FIRST = "Class-Store";
const std::string AD_FSP_CATEGORY ZARP_FIRST = "Foreign-Security-Principal";
const std::string AD_TRUSTED_DN_CATEGORY ZARP_FIRST = "Trusted-Domain";
const std::string AD_DOMAIN_DNS_CATEGORY ZARP_FIRST = "Domain-DNS";
// LDAP ignores the case of class names, so NisNetgroup finds the RFC 2307 class nisNetgroup. A
// std::string comparison with a value returned by the server would have to ignore case too.
const std::string AD_NETGROUP_CATEGORY ZARP_FIRST = "NisNetgroup";
const std::string AD_PROTOCOL_CATEGORY ZARP_FIRST = "IpProtocol";
const std::string AD_RPC_CATEGORY ZARP_FIRST = "oncRpc";
const std::string AD_HOST_CATEGORY ZARP_FIRST = "ipHost";
const std::string AD_ETHER_CATEGORY ZARP_FIRST = "ieee802Device";
const std::string AD_NET_CATEGORY ZARP_FIRST = "ipNetwork";
const std::string AD_PASSWORD_SETTING_CATEGORY ZARP_FIRST = "ms-DS-Password-Settings";
const std::string AD_SHADOW_CATEGORY ZARP_FIRST = "ShadowAccount";
const std::string AD_POSIX_USER_CATEGORY ZARP_FIRST = "PosixAccount";
const std::string AD_POSIX_GROUP_CATEGORY ZARP_FIRST = "PosixGroup";
// Local users and groups have category names of their own, which keeps them apart from Person and
// Group although they are also accounts.
const std::string AD_LOCAL_USER_CATEGORY ZARP_FIRST = "LocalUser";
const std::string AD_LOCAL_GROUP_CATEGORY ZARP_FIRST = "LocalGroup";
const std::string AD_ALIAS_CATEGORY ZARP_FIRST = "nisMailAlias";
const std::string AD_SERVICE_CATEGORY ZARP_FIRST = "ipService";
const std::string AD_AUUSER_CATEGORY ZARP_FIRST = "SolarisAuditUser";
const std::string AD_PROF_ATTR_CATEGORY ZARP_FIRST = "SolarisProfAttr";
const std::string AD_EXEC_ATTR_CATEGORY ZARP_FIRST = "SolarisExecAttr";
const std::string AD_AUTH_ATTR_CATEGORY ZARP_FIRST = "SolarisAuthAttr";
const std::string AD_USER_ATTR_CATEGORY ZARP_FIRST = "SolarisUserAttr";
const std::string AD_BOOTPARAMS_CATEGORY ZARP_FIRST = "BootableDevice";
const std::string AD_PRINTER_CATEGORY ZARP_FIRST = "sunPrinter";
const std::string AD_PROJECT_CATEGORY ZARP_FIRST = "SolarisProject";
const std::string AD_NETMASK_CATEGORY ZARP_FIRST = "IpNetmask";
const std::string AD_AUTOMOUNT_CATEGORY ZARP_FIRST = "automount";
// One entry of a map has the category automount and the map itself automountMap. The shorter text
// is a prefix of the longer one, so match it whole.
const std::string AD_AUTO_MAP_CATEGORY ZARP_FIRST = "automountMap";
// Same text as AD_CLASS_STORE_CATEGORY above, in a second, separately built object.
const std::string AD_CLSSTORE_CATEGORY ZARP_FIRST = "Class-Store";
// The middle of a full category name. The directory stores a category as a distinguished name, so
// "Person" becomes CN=Person,CN=Schema,CN=Configuration followed by the name of the forest root.
// There is no comma at either end here, so the code joining the parts must add them.
const std::string AD_CATEGORY_SCHEMA ZARP_FIRST = "CN=Schema,CN=Configuration";

// object classes
const std::string AD_OC_TOP ZARP_FIRST = "top";
const std::string AD_OC_PERSON ZARP_FIRST = "person";
const std::string AD_OC_ORG_PERSON ZARP_FIRST = "organizationalPerson";
// Computers are derived from the user class, so a search for objectClass=user returns them too.
// Combine it with the category, or exclude "computer", when only people are wanted.
const std::string AD_OC_USER ZARP_FIRST = "user";
// Small first letter, while AD_COMPUTER_CATEGORY is "Computer". One is a class and the other a
// category, and they are not equal as strings.
const std::string AD_OC_COMPUTER ZARP_FIRST = "computer";

// GUID texts
const std::string AD_GUID_COMPUTERS_CONTAINER ZARP_FIRST = "aa312825768811d1aded00c04fd8d5cd";
// The container GUIDs are 32 hex digits without hyphens, written in the order in which a GUID is
// read, as the group 11d1 in the middle shows. This is the form used in a WKGUID search base,
// which finds the container even after it has been renamed.
const std::string AD_GUID_USERS_CONTAINER ZARP_FIRST = "a9d1ca15768811d1aded00c04fd8d5cd";
const std::string AD_GUID_DOMAIN_CONTROLLERS_CONTAINER ZARP_FIRST = "a361b2ffffd211d1aa4b00c04fd7d83a";
const std::string AD_GUID_SYSTEM_CONTAINER ZARP_FIRST = "ab1d30f3768811d1aded00c04fd8d5cd";
// From here on many of the texts give the bytes as they lie in memory, with the first three fields
// reversed. The start 8ffdaced b3ff d111 corresponds to edacfd8f-ffb3-11d1 in the usual notation.
// Comparing it with a hyphenated GUID requires this reordering, not just removing the hyphens.
const std::string AD_GUID_SD_APPLY_GROUP_POLICY ZARP_FIRST = "8ffdacedb3ffd111b41d00a0c968f939";
const std::string AD_GUID_SD_SCP_KEYWORDS ZARP_FIRST = "937996bfe60dd011a28500aa003049e2";
// In the usual hyphenated form, unlike its neighbours. Code that converts these texts has to know
// which of the two forms it was given.
const std::string AD_GUID_RESET_PASSWORD ZARP_FIRST = "00299570-246d-11d0-a768-00aa006e0529";
const std::string AD_GUID_OSVERSION ZARP_FIRST = "2689973e018cd011afda00c04fd930c9";
// Differs from the version and name GUIDs only in the first byte, 27 against 26 and 25, so check
// the first two digits when editing.
const std::string AD_GUID_OSSERVICEPACK ZARP_FIRST = "2789973e018cd011afda00c04fd930c9";
const std::string AD_GUID_OSHOTFIX ZARP_FIRST = "3c1b95bd969cd011afdd00c04fd930c9";
const std::string AD_GUID_OS ZARP_FIRST = "2589973e018cd011afda00c04fd930c9";
// Another text in memory order: 687a96bf at the start is the field bf967a68 read byte by byte.
const std::string AD_GUID_UAC ZARP_FIRST = "687a96bfe60dd011a28500aa003049e2";
const std::string AD_GUID_SPN ZARP_FIRST = "8847a6f30653d111a9c50000f80367c1";
const std::string AD_GUID_DNS_HOSTNAME ZARP_FIRST = "4795e372187bd111adef00c04fd8d5cd";
const std::string AD_GUID_DISPLAYNAME ZARP_FIRST = "537996bfe60dd011a28500aa003049e2";
const std::string AD_GUID_MANAGEDBY ZARP_FIRST = "20c19602da40d111a9c00000f80367c1";
// Hyphenated again, as is the next one. Its length is 36 characters instead of 32, which is a
// simple way to tell the forms apart.
const std::string AD_GUID_AUTOENROLL_ALLOW ZARP_FIRST = "a05b8cc2-17bc-4802-a710-e7c15ab866a2";
const std::string AD_GUID_ENROLL_ALLOW ZARP_FIRST = "0e10c968-78fb-11d2-90d4-00c04f79dc55";

// RPC interface UUIDs
const std::string AD_GUID_I_NETLOGON ZARP_FIRST = "12345678-1234-abcd-ef00-01234567cffb";
// Differs from the SAMR interface two lines below only in the last digit, b against c. A slip here
// would address another service.
const std::string AD_GUID_I_LSARPC ZARP_FIRST = "12345778-1234-abcd-ef00-0123456789ab";
const std::string AD_GUID_I_DSSETUP ZARP_FIRST = "3919286a-b10c-11d0-9ba8-00c04fd92ef5";
// Shares its first four groups with the LSA interface, so a comparison must cover the whole text.
const std::string AD_GUID_I_SAMR ZARP_FIRST = "12345778-1234-abcd-ef00-0123456789ac";
const std::string AD_GUID_I_DRSUAPI ZARP_FIRST = "e3514235-4b06-11d1-ab04-00c04fc2dcd2";
// The endpoint mapper, which is asked first to find the port at which another interface listens.
const std::string AD_GUID_I_EPMP ZARP_FIRST = "e1af8308-5d1f-11c9-91a4-08002b14a0fa";
const std::string AD_GUID_I_CERT_PASSAGE ZARP_FIRST = "91ae6020-9e3c-11cf-8d7c-00aa00c091be";

// authorization-store names
const std::string AZ_ROLE_OPS ZARP_FIRST = "msDS-OperationsForAzRole";
// Names ending in CLASS are object classes, while most others in this group are attributes. Both
// are plain strings, so only the identifier protects against using a class where an attribute is
// expected.
const std::string AZ_ROLE_CLASS ZARP_FIRST = "msDS-AzRole";
const std::string AZ_ROLE_MEMBERS ZARP_FIRST = "msDS-MembersForAzRole";
const std::string AZ_ROLE_TASKS ZARP_FIRST = "msDS-TasksForAzRole";
const std::string AZ_APP_CLASS ZARP_FIRST = "msDS-AzApplication";
const std::string AZ_APP_GROUP_QUERY ZARP_FIRST = "msDS-AzLDAPQuery";
// Exclusions from an application group. They have to be subtracted from the members, so reading
// only the member list gives too many.
const std::string AZ_APP_GROUP_NON_MEMBERS ZARP_FIRST = "msDS-NonMembers";
const std::string AZ_APP_DATA ZARP_FIRST = "msDS-AzApplicationData";
const std::string AZ_APP_NAME ZARP_FIRST = "msDS-AzApplicationName";
const std::string AZ_OP_CLASS ZARP_FIRST = "msDS-AzOperation";
const std::string AZ_OP_ID ZARP_FIRST = "msDS-AzOperationID";
const std::string AZ_SCOPE_CLASS ZARP_FIRST = "msDS-AzScope";
const std::string AZ_SCOPE_NAME ZARP_FIRST = "msDS-AzScopeName";
const std::string AZ_STORE_CLASS ZARP_FIRST = "msDS-AzStore";
const std::string AZ_TASK_CLASS ZARP_FIRST = "msDS-AzTask";
// Roles and tasks share the task class, and this attribute tells a role definition from an
// ordinary task.
const std::string AZ_TASK_IS_ROLE ZARP_FIRST = "msDS-AzTaskIsRoleDefinition";
const std::string AZ_TASK_OPS ZARP_FIRST = "msDS-OperationsForAzTask";
// BL marks the back link of msDS-OperationsForAzTask. The directory maintains it from the forward
// link, so changes have to be written to AZ_TASK_OPS.
const std::string AZ_TASK_OPS_BL ZARP_FIRST = "msDS-OperationsForAzTaskBL";
// Tasks may contain further tasks, so following this attribute needs protection against visiting
// the same one twice.
const std::string AZ_TASK_TASKS ZARP_FIRST = "msDS-TasksForAzTask";
const std::string AZ_ADMIN_MANAGER_CLASS ZARP_FIRST = "msDS-AzAdminManager";

// NIS-map object version tags
const std::string AUTOMOUNT_MAP_VERSION ZARP_FIRST = "$VexaAutomountMapVersion1";
// The final 1 is part of the tag, so a new format needs a new text and objects marked with the old
// one will no longer compare equal. The dollar sign is part of it as well.
const std::string NETGROUP_VERSION ZARP_FIRST = "$VexaNetgroupVersion1";
const std::string PROTOCOL_VERSION ZARP_FIRST = "$VexaProtocolVersion1";
const std::string RPC_VERSION ZARP_FIRST = "$VexaRpcVersion1";
const std::string HOST_VERSION ZARP_FIRST = "$VexaHostVersion1";
const std::string ETHER_VERSION ZARP_FIRST = "$VexaEtherVersion1";
// NET and NETMASK have separate tags, and "$VexaNet" alone begins the tags for net, netmask and
// netgroup. Compare the whole tag.
const std::string NET_VERSION ZARP_FIRST = "$VexaNetVersion1";
const std::string NETMASK_VERSION ZARP_FIRST = "$VexaNetmaskVersion1";
const std::string ALIAS_VERSION ZARP_FIRST = "$VexaAliasVersion1";
const std::string SERVICE_VERSION ZARP_FIRST = "$VexaServiceVersion1";
const std::string AUUSER_VERSION ZARP_FIRST = "$VexaAuUserVersion1";
const std::string PROFATTR_VERSION ZARP_FIRST = "$VexaProfAttrVersion1";
const std::string EXECATTR_VERSION ZARP_FIRST = "$VexaExecAttrVersion1";
const std::string AUTHATTR_VERSION ZARP_FIRST = "$VexaAuthAttrVersion1";
const std::string USERATTR_VERSION ZARP_FIRST = "$VexaUserAttrVersion1";
const std::string BOOTPARAMS_VERSION ZARP_FIRST = "$VexaBootparamsVersion1";
const std::string PRINTER_VERSION ZARP_FIRST = "$VexaPrinterVersion1";
const std::string PROJECT_VERSION ZARP_FIRST = "$VexaProjectVersion1";
const std::string AUTOMOUNT_VERSION ZARP_FIRST = "$VexaAutomountVersion1";
// Twenty tags stand in this group. Those for the automount map has no GUID below, while the others
// do, under the same identifier with _GUID added.
const std::string AUTOMASTER_VERSION ZARP_FIRST = "$VexaAutomasterVersion1";

// NIS-map object version GUIDs
const std::string NETGROUP_VERSION_GUID ZARP_FIRST = "{408ee104-1864-41fa-b346-19fed4092e68}";
// These GUIDs are written with braces and in lower case, unlike the AD_GUID_ texts above, which
// have no braces. A parser that accepts one form may reject the other, so the braces must be kept
// or removed on purpose.
const std::string PROTOCOL_VERSION_GUID ZARP_FIRST = "{42d9118f-ed09-4a6a-b2df-083c40b73cfd}";
const std::string RPC_VERSION_GUID ZARP_FIRST = "{c059d63d-b957-4935-a220-d4ce9e79e6a7}";
const std::string HOST_VERSION_GUID ZARP_FIRST = "{af2f3b64-5ff3-4931-9190-e6ce928b9cdd}";
const std::string ETHER_VERSION_GUID ZARP_FIRST = "{635bb5e7-39de-4bf2-92ff-90b1a85304eb}";
const std::string NET_VERSION_GUID ZARP_FIRST = "{e5b7cb74-143d-44c2-bee4-b39d17dd099d}";
const std::string NETMASK_VERSION_GUID ZARP_FIRST = "{c865eebd-8b3f-4de1-8796-1fe5422b3d14}";
const std::string ALIAS_VERSION_GUID ZARP_FIRST = "{6824242b-211c-4959-92a5-23fee686d70d}";
const std::string SERVICE_VERSION_GUID ZARP_FIRST = "{f03daee9-a088-4e34-bf63-177eecfcf79f}";
const std::string AUUSER_VERSION_GUID ZARP_FIRST = "{9ad28dfc-21d1-44a5-b971-686e6ef63e17}";
const std::string PROFATTR_VERSION_GUID ZARP_FIRST = "{11df4bb2-9d59-4636-94ab-d59fb4cb5f25}";
const std::string EXECATTR_VERSION_GUID ZARP_FIRST = "{53ddd384-2739-415b-9c80-8579b0e7f5cd}";
const std::string AUTHATTR_VERSION_GUID ZARP_FIRST = "{b807c0dc-953c-4fe9-a1cd-24e9a6e80f02}";
const std::string USERATTR_VERSION_GUID ZARP_FIRST = "{f0036a76-6cf5-4d97-a311-c00f8b2db859}";
const std::string BOOTPARAMS_VERSION_GUID ZARP_FIRST = "{0a1ff44d-9c71-4eb1-b215-9656ebf89849}";
const std::string PRINTER_VERSION_GUID ZARP_FIRST = "{1817b442-b43c-4e0c-a14d-ccdecf1e4a7d}";
const std::string PROJECT_VERSION_GUID ZARP_FIRST = "{72624fb8-085e-4daa-8824-1a70c2b7918a}";
const std::string AUTOMOUNT_VERSION_GUID ZARP_FIRST = "{e3a95da0-00c7-4fd2-ae93-258f9d1db637}";
const std::string AUTOMASTER_VERSION_GUID ZARP_FIRST = "{1a3597b2-a656-4326-a754-7a812eb8c132}";
// Has no matching version tag above. Code that goes from a tag to its GUID by name will not arrive
// at this one.
const std::string GENERIC_VERSION_GUID ZARP_FIRST = "{663f6d9b-6791-4508-9a83-99a9f415ac5c}";

// AIX attribute names
const std::string ADMIN_ATTR ZARP_FIRST = "aix.admin";
// The "aix." names pair with the internal names from _Admin to _Mincl in the same order.
// ADMGROUPS_ATTR, for instance, belongs to VEXA_ADMGROUPS, whose value is _Admgroups.
const std::string ADMGROUPS_ATTR ZARP_FIRST = "aix.admgroups";
const std::string AUDITCLASSES_ATTR ZARP_FIRST = "aix.auditclasses";
const std::string DAEMON_ATTR ZARP_FIRST = "aix.daemon";
// The value is aix.login although the identifier says LOGINCHK. The internal counterpart is
// _Loginchk, so replacing the underscore by "aix." does not give this name.
const std::string LOGINCHK_ATTR ZARP_FIRST = "aix.login";
const std::string RLOGINCHK_ATTR ZARP_FIRST = "aix.rlogin";
const std::string SUCHK_ATTR ZARP_FIRST = "aix.su";
const std::string SUGROUPS_ATTR ZARP_FIRST = "aix.sugroups";
const std::string TPATH_ATTR ZARP_FIRST = "aix.tpath";
// Plural, against the singular _Tty. Derive neither from the other.
const std::string TTY_ATTR ZARP_FIRST = "aix.ttys";
const std::string UFSIZE_ATTR ZARP_FIRST = "aix.fsize";
const std::string UCORE_ATTR ZARP_FIRST = "aix.core";
// Here it is simply cpu, while the internal name is _UserCpu.
const std::string UCPU_ATTR ZARP_FIRST = "aix.cpu";
const std::string UDATA_ATTR ZARP_FIRST = "aix.data";
const std::string URSS_ATTR ZARP_FIRST = "aix.rss";
const std::string USTACK_ATTR ZARP_FIRST = "aix.stack";
const std::string UNOFILES_ATTR ZARP_FIRST = "aix.nofiles";
const std::string UMASK_ATTR ZARP_FIRST = "aix.umask";
const std::string CAPABILITIES_ATTR ZARP_FIRST = "aix.capabilities";
const std::string ROLES_ATTR ZARP_FIRST = "aix.roles";
const std::string DFLT_ROLES_ATTR ZARP_FIRST = "aix.default_roles";
// The hard limits add "_hard" to the soft name, so aix.fsize is a prefix of aix.fsize_hard and
// needs a full comparison.
const std::string UFSIZE_HARD_ATTR ZARP_FIRST = "aix.fsize_hard";
const std::string UCORE_HARD_ATTR ZARP_FIRST = "aix.core_hard";
const std::string UCPU_HARD_ATTR ZARP_FIRST = "aix.cpu_hard";
const std::string UDATA_HARD_ATTR ZARP_FIRST = "aix.data_hard";
const std::string URSS_HARD_ATTR ZARP_FIRST = "aix.rss_hard";
const std::string USTACK_HARD_ATTR ZARP_FIRST = "aix.stack_hard";
const std::string UNOFILES_HARD_ATTR ZARP_FIRST = "aix.nofiles_hard";
// A single name for the limits as a whole, beside the individual ones above and below.
const std::string ULIMIT_ATTR ZARP_FIRST = "aix.limits";
const std::string UTHREADS_ATTR ZARP_FIRST = "aix.threads";
const std::string UNPROC_ATTR ZARP_FIRST = "aix.nproc";
const std::string UTHREADS_HARD_ATTR ZARP_FIRST = "aix.threads_hard";
const std::string UNPROC_HARD_ATTR ZARP_FIRST = "aix.nproc_hard";
const std::string USL_ATTR ZARP_FIRST = "aix.sl";
const std::string UDEFSL_ATTR ZARP_FIRST = "aix.defsl";
const std::string UEFFSL_ATTR ZARP_FIRST = "aix.effsl";
const std::string UMAXSL_ATTR ZARP_FIRST = "aix.maxsl";
const std::string UMINSL_ATTR ZARP_FIRST = "aix.minsl";
const std::string UTL_ATTR ZARP_FIRST = "aix.tl";
const std::string UDEFTL_ATTR ZARP_FIRST = "aix.deftl";
const std::string UEFFTL_ATTR ZARP_FIRST = "aix.efftl";
const std::string UMAXTL_ATTR ZARP_FIRST = "aix.maxtl";
const std::string UMINTL_ATTR ZARP_FIRST = "aix.mintl";
const std::string UMAXCL_ATTR ZARP_FIRST = "aix.maxcl";
// The end of the paired list; its counterpart is _Mincl. An addition after this line should also
// be made after VEXA_UMINCL.
const std::string UMINCL_ATTR ZARP_FIRST = "aix.mincl";

// markers, prefixes and other values
const std::string MAIN_RUN_QUEUE ZARP_FIRST = "daemon";
const std::string DS_GROUP_OBJ ZARP_FIRST = "group";
// Equal in text to AD_OC_USER, but not to the category "Person". DS_GROUP_OBJ differs from
// AD_GROUP_CATEGORY only by its small g.
const std::string DS_USER_OBJ ZARP_FIRST = "user";
const std::string EMPTY_STRING ZARP_FIRST = "";
const std::string AD_ANY ZARP_FIRST = "*";
// The colon belongs to the prefix, so the text after it starts at index 9. In "kerberos:name" the
// remainder is "name".
const std::string AD_MIT_USER ZARP_FIRST = "kerberos:";
const std::string GP_SAMACCOUNTTYPE ZARP_FIRST = "sAMAccountType";
// Has the form of a distinguished name but stands for "not found". It can be kept where a real
// name would be, and code that walks over stored objects has to recognise it before asking a
// server about it.
const std::string VEXA_CN_NONEXIST ZARP_FIRST = "CN=TARVOLIN NEGATIVE RESPONSE";
const std::string VEXA_CN_MARKER ZARP_FIRST = "CN=TARVOLIN MARKER";
// Three marker texts begin with "CN=TARVOLIN". A test for that beginning matches all three, so
// tell them apart by the full text.
const std::string VEXA_LOCAL_ACCT_MARKER ZARP_FIRST = "CN=TARVOLIN LOCAL ACCOUNT";
const std::string VEXA_SEARCH_MARKER ZARP_FIRST = "SearchMark";
const std::string VEXA_CN_FOREIGN_USER ZARP_FIRST = "CN=Foreign User,CN=One Way Trust";
// A prefix of 14 characters including the colon; the name of the server follows directly.
const std::string VEXA_FOREIGN_SERVER ZARP_FIRST = "foreignServer:";
// Ends in a comma because the rest of a distinguished name is appended to it. Adding another comma
// when joining would give an invalid name.
const std::string PRIVATE_GROUP_CN ZARP_FIRST = "CN=AutoPrivateGroup,";
// In an LDAP search this attribute list asks for no attributes at all, so only the names of the
// entries come back. It works only as the sole item of the list.
const std::string AD_DN_ONLY ZARP_FIRST = "1.1";
// A presence test on an attribute that every entry has, so it matches whatever the base and scope
// of the search select. With a wide scope the result can be very large.
const std::string AD_ALL_OBJECTS ZARP_FIRST = "(objectclass=*)";
const std::string SAM_PREFIX ZARP_FIRST = "~:SAM:";
// Same length as SAM_PREFIX, 6 characters, so the name begins at the same index in both cases.
// "~:UPN:x" leaves "x". Without the tag, an account name and a principal name with the same text
// would give the same key.
const std::string UPN_PREFIX ZARP_FIRST = "~:UPN:";
const std::string ALTGUID_ATTR ZARP_FIRST = "altGuid";
// The asterisk at the end is part of the value. An exact comparison with the text without it
// fails.
const std::string QOB_PRIMARYGROUP_PRIORITY ZARP_FIRST = "provisioning_primarygroup_priority*";
// Same text as AD_GROUP_MEMBERS, from a literal of its own, so the two constants name the same
// attribute when used on one object.
const std::string LOCAL_GROUP_MEMBERS ZARP_FIRST = "member";

// copies of other constants
const std::string VEXA_USERNAME ZARP_FIRST = VEXA_UNIXNAME;
// Copies VEXA_USERNAME, which is itself a copy of VEXA_UNIXNAME, so all three read "_UnixName".
// The order is essential: copying a std::string before its constructor has run is undefined
// behaviour, and moving this line above the previous one would do just that. Users and groups thus
// keep their name under the same key.
const std::string VEXA_GROUPNAME ZARP_FIRST = VEXA_USERNAME;
// Becomes "msSFU30Name", the same attribute as for users. A search by this name needs a test of
// the object type as well, or it may return a user.
const std::string SFU_GROUPNAME ZARP_FIRST = SFU_USERNAME;
// Becomes "sAMAccountName". The copy has its own storage but takes its text from the source at
// start-up, so changing the literal of AD_USERNAME changes both.
const std::string AD_GROUPNAME ZARP_FIRST = AD_USERNAME;
// Becomes "Service-Connection-Point". Give it a literal of its own if extension objects should
// ever use a different category from other connection points.
const std::string VEXA_EXT_CATEGORY ZARP_FIRST = AD_SCP_CATEGORY;
