// Generated data: definitions of the configuration-key and attribute-name constants.
#include "const.h"

namespace vexa {
namespace PN {

// adjust
const char ADJUST_OFFSET_TIME[] = "adjust.offset.time";

// aix
const char AIX_USER_INHERIT_ATTRS[] = "aix.user.inherit.attrs";

// apparmor
const char APPARMOR_CONFIG_PROFILES[] = "apparmor.config.profiles";

// audittrail
const char AUDITTRAIL_TARGETS[] = "audittrail.targets";
// In C++ a const array at namespace scope has internal linkage unless an extern declaration is
// already in scope. Each constant here therefore needs such a declaration ahead of its definition;
// without one the definition still compiles, but other sources that use the name fail to link.
const char AUDITTRAIL_VY_COMMAND_WITH_ARGS[] = "audittrail.vy.command.with.args";
// Unlike its neighbours this key contains capital letters. Its spelling has to be kept letter for
// letter, because a lower-cased copy is a different string to any case-sensitive lookup.
const char AUDITTRAIL_TARVOLIN_SUITE_TRUSTED_PATH_MACHINECRED_SKIPQL[] = "audittrail.Tarvolin_Suite.Trusted_Path.machinecred.skipql";

// auto
const char AUTO_SCHEMA_RIDS[] = "auto.schema.rids";
// Dots separate the components of a key, and an underscore stays inside one component. Writing
// apple.scheme instead would name another setting.
const char AUTO_SCHEMA_APPLE_SCHEME[] = "auto.schema.apple_scheme";
const char AUTO_SCHEMA_FIRST_UID[] = "auto.schema.first.uid";
const char AUTO_SCHEMA_FIRST_GID[] = "auto.schema.first.gid";
const char AUTO_SCHEMA_PRIMARY_GID[] = "auto.schema.primary.gid";
const char AUTO_SCHEMA_SHELL[] = "auto.schema.shell";
const char AUTO_SCHEMA_HOMEDIR[] = "auto.schema.homedir";
// This key and auto.schema.unix.name.disallow.chars are separate character lists with different
// wording, illegal and disallow. A change to one does not reach the other.
const char AUTO_SCHEMA_HOMEDIR_ILLEGAL_CHARS[] = "auto.schema.homedir.illegal_chars";
const char AUTO_SCHEMA_USE_ADHOMEDIR[] = "auto.schema.use.adhomedir";
const char AUTO_SCHEMA_REMOTE_FILE_SERVICE[] = "auto.schema.remote.file.service";
const char AUTO_SCHEMA_NAME_FORMAT[] = "auto.schema.name.format";
const char AUTO_SCHEMA_DOMAIN_PREFIX[] = "auto.schema.domain.prefix";
const char AUTO_SCHEMA_PRIVATE_GROUP[] = "auto.schema.private.group";
const char AUTO_SCHEMA_ITERATE_CACHE[] = "auto.schema.iterate.cache";
const char AUTO_SCHEMA_SEARCH_RETURN_MAX[] = "auto.schema.search.return.max";
const char AUTO_SCHEMA_NAME_LOWER[] = "auto.schema.name.lower";
// The identifier lacks the AUTO_SCHEMA prefix although the key belongs to that group, so a search
// of the sources by prefix misses it. Search for the key text as well.
const char UNIX_NAME_DISALLOW_CHARS[] = "auto.schema.unix.name.disallow.chars";
const char AUTO_SCHEMA_SUBSTITUTE_CHARS[] = "auto.schema.substitute.chars";
const char AUTO_SCHEMA_MAX_UNIX_NAME_LENGTH[] = "auto.schema.max.unix.name.length";
const char AUTO_SCHEMA_ALLOW_USERS[] = "auto.schema.allow.users";
const char AUTO_SCHEMA_ALLOW_GROUPS[] = "auto.schema.allow.groups";
const char AUTO_SCHEMA_GROUPS[] = "auto.schema.groups";
const char AUTO_SCHEMA_SEARCH_MAP_UNIXNAME_TO_CN[] = "auto.schema.search.map.unixname.to.cn";

// autoedit
const char AUTOEDIT_VIA_BINARY[] = "autoedit.via.binary";

// cert
const char CERT_DOMAINTRUST_CHECK[] = "cert.domaintrust.check";

// cli
const char CLI_HOOK_PREFIX[] = "cli.hook.";
// This key itself begins with CLI_HOOK_PREFIX, as does cli.hook.pelmar.cache below. Code that
// collects settings by that prefix will meet both of them among the hook entries and has to tell
// them apart.
const char CLI_HOOK_TIMEOUT[] = "cli.hook.timeout";
const char CLI_HOOK_PELMAR_CACHE[] = "cli.hook.pelmar.cache";

// dc
const char FAST_DC_SWEEP_PATTERN[] = "dc.fast.sweep.pattern";
const char DEEP_DC_SWEEP_PATTERN[] = "dc.deep.sweep.pattern";
const char DEAD_DC_CACHE[] = "dc.dead.cache.refresh";
// The dead and live refresh settings are a pair, and domain.dead.cache.refresh and
// domain.live.cache.refresh repeat the pair for whole domains. The identifiers differ just in DC
// against DOMAIN, so a mix-up compiles without complaint.
const char LIVE_DC_CACHE[] = "dc.live.cache.refresh";
const char DC_SPEED_SORT[] = "dc.speed.sort";
const char DC_PENALTY_TIME[] = "dc.penalty.time";

// dns
const char DNS_CACHE_TIMEOUT[] = "dns.cache.timeout";
const char DNS_BLOCK[] = "dns.block";
const char DNS_SWEEP_PATTERN[] = "dns.sweep.pattern";
// The dead and alive intervals are two independent keys. The identifiers stop at RESWEEP while the
// keys go on to .interval, which matters when looking for one from the text in a configuration
// file.
const char DNS_DEAD_RESWEEP[] = "dns.dead.resweep.interval";
const char DNS_ALIVE_RESWEEP[] = "dns.alive.resweep.interval";
const char DNS_UDP_RETRIES[] = "dns.udp.retries";
const char DNS_TIMEOUT[] = "dns.timeout";
const char DNS_TCP_TIMEOUT[] = "dns.tcp.timeout";
// This key ends in the plural timeouts, while dns.timeout and dns.tcp.timeout are singular. A
// configuration line written as dns.udp.timeout would not match it.
const char DNS_UDP_TIMEOUTS[] = "dns.udp.timeouts";
const char DNS_SERVERS[] = "dns.servers";
const char DNS_SEARCH[] = "dns.search";
const char DNS_CACHE_NEGATIVE[] = "dns.cache.negative";
const char DNS_SORT[] = "dns.sort";
const char DNS_QUERY_ALL_SERVERS[] = "dns.query.all.servers";
const char DNS_CHANGE_CHECK[] = "dns.change.check.interval";
const char DNS_ROUTE_CHECK_PORT[] = "dns.route.check.port";
// The key dns.route.check.port is a complete setting and also the beginning of this one. Lookups
// must compare the whole key, since a prefix comparison would confuse the two.
const char DNS_ROUTE_CHECK_PORT_MAX[] = "dns.route.check.port.max";
const char DNS_CHECK_ETC_HOSTS[] = "dns.check.etc.hosts";

// domain
const char DEAD_DOMAIN_CACHE[] = "domain.dead.cache.refresh";
const char LIVE_DOMAIN_CACHE[] = "domain.live.cache.refresh";

// dunrel
const char DUNREL_TCP_TIMEOUT[] = "dunrel.tcp.timeout";
// Despite the VEXAD prefix, which many dirgent keys carry, this key sits in the dunrel group. The
// switch and command for the same word, DUNREL_ENABLED and DUNREL_CMD, are under
// dirgent.dynamic.dns instead.
const char VEXAD_DUNREL_WAIT_TIME[] = "dunrel.wait.time";

// fips
const char FIPS_MODE_ENABLE[] = "fips.mode.enable";

// gp
const char GP_MAPPERS_UMASK[] = "gp.mappers.umask";
const char GP_MAPPERS_RUNMAPPERS[] = "gp.mappers.runmappers";
const char GP_MAPPERS_TIMEOUT[] = "gp.mappers.timeout.all";
const char GP_MACHINE_MAPPERS[] = "gp.mappers.machine";
const char GP_USER_MAPPERS[] = "gp.mappers.user";
const char GP_MACHINE_MAPPERS_DIR[] = "gp.mappers.directory.machine";
const char GP_USER_MAPPERS_DIR[] = "gp.mappers.directory.user";
const char GP_MAPPERS_ERROR_FILE[] = "gp.mappers.error_file";
const char GP_MAPPERS_DOMAINREALM_FILE[] = "gp.mappers.domain_realm.file";
const char GP_MACHINE_REGISTRY[] = "gp.reg.directory.machine";
const char GP_USER_REGISTRY[] = "gp.reg.directory.user";
// This and the three keys after it are phrased in the negative, so a true value means that
// something is off. Code that wants an enabled flag has to invert what it reads.
const char GP_REFRESH_DISABLED[] = "gp.refresh.disable";
const char GP_ALL_DISABLED[] = "gp.disable.all";
const char GP_MACHINE_DISABLED[] = "gp.disable.machine";
const char GP_USER_DISABLED[] = "gp.disable.user";
const char GP_POLICY_MERGE[] = "gp.policies.to.merge";
const char GP_USER_LOGIN_RUN[] = "gp.user.login.run";
const char GP_USER_IGNORE_ERRORS[] = "gp.user.ignore_errors";
const char GP_WAIT_FOR_MACHINE_POLICY[] = "gp.wait_for_machine_policy";
const char GP_DISK_SPACE_MIN[] = "gp.disk.space.min";
const char GP_DISK_SPACE_CHECK_FOLDERS[] = "gp.disk.space.check.folders";
// The identifier does not start with GP_, unlike the rest of the gp group, so the key text is the
// surer way to find its uses.
const char USE_USER_CRED_FOR_USER_POLICY[] = "gp.use.user.credential.for.user.policy";

// hollin
const char KRB5_JOIN_CONFFILE_NAME[] = "hollin.krb5.conf.file";
const char JOIN_PRELOAD_CACHE_TIMEOUT[] = "hollin.preload.cache.timeout";
// The unit is part of the key: this value is in milliseconds, while the wait setting on the next
// line is in seconds. Comparing or dividing them needs a conversion; a wait of 2 seconds at a poll
// of 500 ms, for example, leaves room for 4 polls.
const char JOIN_DIRGENT_POLL_TIME[] = "hollin.dirgent.poll.ms";
const char JOIN_DIRGENT_WAIT_TIME[] = "hollin.dirgent.wait.seconds";
const char JOIN_SAMACCOUNTNAME_LENGTH[] = "hollin.samaccountname.length";

// kelvor
const char KELVOR_CHANGE_DISABLED_MSG[] = "kelvor.password.change.disabled.mesg";
// The identifiers end in MSG but the message keys end in mesg, here and in the pam group. A key
// typed with msg would be an unrelated name.
const char KELVOR_CHANGE_PERM_MSG[] = "kelvor.password.change.perm.mesg";
const char KELVOR_ACCT_DISABLED_MSG[] = "kelvor.account.disabled.mesg";
const char KELVOR_INVALID_USER_OR_PWD_MSG[] = "kelvor.account.invalid.mesg";

// krb5
const char KRB5_SUPPORT_ALT_IDENTITIES[] = "krb5.support.alt.identities";
// Four ACCOUNT keys here have counterparts under dirgent.krb5: keytab, service.principals,
// tkt.encryption.types and keytab.entries. The texts differ just by the leading dirgent component,
// so picking the wrong constant reads another setting without any error.
const char ACCOUNT_KEYTAB[] = "krb5.keytab";
const char ACCOUNT_SPNS[] = "krb5.service.principals";
const char ACCOUNT_TKT_ENCTYPES[] = "krb5.tkt.encryption.types";
const char ACCOUNT_KEYTAB_ENTRIES[] = "krb5.keytab.entries";
const char KRB5_CONF_UPDATE_INTERVAL[] = "krb5.config.update";
// The key extends krb5.config.update with .fail, so the shorter key is a prefix of this one and
// both exist as settings in their own right.
const char KRB5_CONF_UPDATE_FAIL_INTERVAL[] = "krb5.config.update.fail";
const char KRB5_FORWARDABLE_USER_TGTS[] = "krb5.forwardable.user.tickets";
const char KRB5_PERMIT_DNS_SPN_LOOKUPS[] = "krb5.permit.dns.spn.lookups";
// This key, krb5.ccache_type, and KRB5CC_TYPE, krb5.cache.type, are two different settings with
// nearly the same name. Check the text as well as the identifier before replacing one by the
// other.
const char KRB5_CCACHE_TYPE[] = "krb5.ccache_type";
const char KRB5_FAKE_W2K_KVNO[] = "krb5.generate.kvno";
const char KRB5_FORCE_TCP[] = "krb5.forcetcp";
const char KRB5_UDP_PREF_LIMIT[] = "krb5.udp.preference.limit";
const char KRB5_DNSLOOKUPKDC[] = "krb5.use.dns.lookup.kdc";
const char KRB5_DNSLOOKUPREALM[] = "krb5.use.dns.lookup.realm";
const char KRB5_KDCTIMESYNC[] = "krb5.use.kdc.timesync";
const char KRB5_INFINITE_RENEWAL[] = "krb5.cache.infinite.renewal";
const char KRB5_VERIFY_CREDENTIALS[] = "krb5.verify.credentials";
const char KRB5_ALLOW_WEAK_KEYS[] = "krb5.allow.weak.keys";
const char KRB5_UNIQUE_CACHE_FILES[] = "krb5.unique.cache.files";
const char KRB5_CACHE_FILE_NAME_COMPAT[] = "krb5.cache.file.name.compat";
const char KRB5_CACHE_RENEW_INTERVAL[] = "krb5.cache.renew.interval";
const char KRB5_CACHE_POSTRENEWAL[] = "krb5.cache.postrenewal";
// This is a complete key and also the stem of the four that follow: interval, pam, exclusion and
// force.max. Setting or removing it by prefix would touch those too.
const char KRB5CC_CLEAN[] = "krb5.cache.clean";
const char KRB5CC_CLEAN_INTERVAL[] = "krb5.cache.clean.interval";
const char KRB5CC_CLEAN_PAM[] = "krb5.cache.clean.pam";
const char KRB5CC_CLEAN_EXCLUSION[] = "krb5.cache.clean.exclusion";
const char KRB5CC_CLEAN_FORCE_MAX[] = "krb5.cache.clean.force.max";
const char KRB5CC_TYPE[] = "krb5.cache.type";
const char ACCOUNT_CCACHE_UNIXNAMES[] = "krb5.ccache.unixnames";
// This key and the groups key after it extend krb5.cache.infinite.renewal, which remains a setting
// of its own. The three are read separately.
const char KRB5_CACHE_INFINITE_RENEWAL_BATCH_USERS[] = "krb5.cache.infinite.renewal.batch.users";
const char KRTB_CACHE_INFINITE_RENEWAL_BATCH_GROUPS[] = "krb5.cache.infinite.renewal.batch.groups";

// kset
const char DISABLE_KSET_FILES[] = "kset.files.disabled";

// lam
const char LAM_MAX_USER_COUNT[] = "lam.max.user.count";
const char LAM_MAX_GROUP_COUNT[] = "lam.max.group.count";
const char LAM_PROGRAM_NOTCOMPLIANT[] = "lam.program.notcompliant";
// The identifier starts with AM rather than LAM, but the key is in the lam group.
const char AM_METHOD_VERSION[] = "lam.method.version";
const char LAM_ATTR_LOGIN_OVERRIDE[] = "lam.attribute.login.override";

// ldap
const char LDAP_SEND_TIMEOUT[] = "ldap.send.timeout";
const char LDAP_RECV_TIMEOUT[] = "ldap.recv.timeout";

// log
const char ROOT_LOGGER_NAME[] = "log";

// logger
const char LOGGER_PROGRAM_IGNORE[] = "logger.program.ignore";
const char LOGGER_DESTINATION[] = "logger.destination";
const char LOGGER_FACILITY[] = "logger.facility";
const char LOGGER_OPENLOG[] = "logger.openlog";
const char LOGGER_QUEUE_SIZE[] = "logger.queue.size";
const char LOGGER_SHOW_MORE[] = "logger.showmore";
const char LOGGER_FILE_MAXCOUNT[] = "logger.file.maxcount";
const char LOGGER_FILE_MAXSIZE[] = "logger.file.maxsize";
const char LOGGER_FILE_FLUSH_FREQUENCY[] = "logger.file.flush.frequency";
const char LOGGER_FILE_ZIP_BACKUP[] = "logger.file.zip.backup";
// The text is the same as that of LOGGER_MEMORY_LOG_LEVEL below: one string serves under a
// logger-name constant and under a setting constant. Changing one of them alone would separate a
// name that is currently shared.
const char ROOT_MEMORY_NAME[] = "logger.memory.log";
const char LOGGER_MEMORY_ENABLED[] = "logger.memory.enabled";
const char LOGGER_MEMORY_SIZE[] = "logger.memory.bufsize";
// Keep this equal to ROOT_MEMORY_NAME unless the two uses are meant to part. They are separate
// arrays, so the compiler does not tie them together.
const char LOGGER_MEMORY_LOG_LEVEL[] = "logger.memory.log";

// mac
const char MAC_DSPLUGIN_ZARP_SESSIONS[] = "mac.dsplugin.zarp.sessions";
const char MAC_DSPLUGIN_ZARP_SESSIONS_TIMEOUT[] = "mac.dsplugin.zarp.sessions.timeout";
const char MAC_DSPLUGIN_USERRECORD_DISTINGUISHEDNAME[] = "mac.dsplugin.userrecord.distinguishedname";
const char MAC_KERBEROS_USE_OSX_CCACHE[] = "mac.kerberos.use_osx_ccache";
const char MAC_NETWORK_HOME_PROTOCOL[] = "mac.network_home_protocol";
const char MAC_DSPLUGIN_PWCACHE_LIFETIME[] = "mac.dsplugin.pwcache.lifetime";
const char MAC_DSPLUGIN_SEARCH_NO_PAGED[] = "mac.dsplugin.search.no_paged";
const char MAC_DSPLUGIN_SEARCH_LOOKUP_DISPLAYNAME[] = "mac.dsplugin.search.lookup.displayname";
const char MAC_DSPLUGIN_SEARCH_REMOVE_LEADINGASTERISK[] = "mac.dsplugin.search.remove.leadingasterisk";
const char MAC_SMARTCARD_LOGIN_FORCE[] = "mac.smartcard.login.force";
const char MAC_GROUP_MEMBERSHIP_EXPANSION[] = "mac.group.membership.expansion";
const char MAC_GROUP_NAME_PREPEND_NTLM_DOMAIN[] = "mac.group.name.prepend.ntlm.domain";

// nismap
const char NIS_MAP_DN[] = "nismap.dn";

// nss
const char NSS_NOLOGIN_SHELL[] = "nss.shell.nologin";
const char NSS_EMERGENCY_SHELL_ENABLED[] = "nss.shell.emergency.enabled";
const char NSS_NO_GROUP_MEMBERS[] = "nss.group.skip.members";
// The shorter key nss.user.ignore on the next line is a prefix of this one. The two are distinct
// settings, so the match has to run to the end of the string.
const char NSS_USER_IGNORE_ALL[] = "nss.user.ignore.all";
// IGNORE_USERS at the end of this group repeats this text. A renamed key has to be changed in both
// places, or the two constants will read different settings.
const char NSS_USER_IGNORE[] = "nss.user.ignore";
const char NSS_GROUP_IGNORE[] = "nss.group.ignore";
const char NSS_UID_IGNORE[] = "nss.uid.ignore";
const char NSS_GID_IGNORE[] = "nss.gid.ignore";
const char NSS_PROGRAM_IGNORE[] = "nss.program.ignore";
const char NSS_SQUASH_ROOT[] = "nss.squash.root";
const char NSS_MINUID[] = "nss.minuid";
const char NSS_MINGID[] = "nss.mingid";
const char NSS_NOBODY_USER[] = "nss.nobody.user";
const char NSS_NOBODY_GROUP[] = "nss.nobody.group";
const char NSS_NOBODY_UID[] = "nss.nobody.uid";
const char NSS_NOBODY_GID[] = "nss.nobody.gid";
const char NSS_PASSWD_OVERRIDE[] = "nss.passwd.override";
const char NSS_GROUP_OVERRIDE[] = "nss.group.override";
const char NSS_PASSWD_INFO_HIDE[] = "nss.passwd.info.hide";
const char NSS_PASSWD_HASH[] = "nss.passwd.hash";
const char NSS_GECOS_ATTR[] = "nss.gecos.attribute";
const char NSS_SPLIT_GROUPS[] = "nss.split.group.membership";
const char NSS_SPECIALCASE_SMBD[] = "nss.specialcase.smbd";
// The key continues nss.passwd.override, which is a setting itself, and its last component uses
// underscores where most of the group would use dots.
const char NSS_PASSWD_OVERRIDE_PRIMARY_GROUP_ONLY[] = "nss.passwd.override.primary_group_only";
// The trailing dot shows that this is a stem and not a finished key: a variable name is appended
// directly. With a name of shell, for example, the result is nss.runtime.var.shell; adding another
// dot would give an empty component.
const char NSS_RUNTIME_VAR[] = "nss.runtime.var.";
// This too is a stem ending in a dot. It does not begin with NSS_RUNTIME_VAR, because the third
// component is defaultvalue and not var, so a scan for one stem does not pick up entries of the
// other.
const char NSS_RUNTIME_DEFAULTVALUE_VAR[] = "nss.runtime.defaultvalue.var.";
// This holds the same key as NSS_USER_IGNORE. The arrays are distinct objects, so compare their
// contents and not their addresses.
const char IGNORE_USERS[] = "nss.user.ignore";

// openldap
const char OPENLDAP_LOGGING_ENABLED[] = "openldap.logging.enabled";
const char OPENLDAP_LOGGING_LEVEL[] = "openldap.logging.level";

// pam
const char PAM_SET_ENV[] = "pam.setenv";
const char PAM_PWD_MSG[] = "pam.password.enter.mesg";
const char PAM_CHG_MSG[] = "pam.password.change.mesg";
const char PAM_MUST_CHANGE_PW_MSG[] = "pam.password.change.required.mesg";
const char PAM_OLD_MSG[] = "pam.password.old.mesg";
const char PAM_NEW_MSG[] = "pam.password.new.mesg";
const char PAM_RENEW_MSG[] = "pam.password.confirm.mesg";
const char PAM_ACCOUNT_LOCKED_MSG[] = "pam.account.locked.mesg";
const char PAM_ACCT_EXPIRED_MSG[] = "pam.account.expired.mesg";
const char PAM_ACCT_DISABLED_MSG[] = "pam.account.disabled.mesg";
const char PAM_WORKSTATION_DENIED_MSG[] = "pam.workstation.denied.mesg";
const char PAM_AUTHFAIL_MSG[] = "pam.auth.failure.mesg";
const char PAM_AUTH_CREATE_KRB5_CACHE[] = "pam.auth.create.krb5.cache";
const char PAM_NOMATCH_MSG[] = "pam.password.new.mismatch.mesg";
const char PAM_NONULL_MSG[] = "pam.password.empty.mesg";
const char PAM_CHG_POLICY_VIOLATION_MSG[] = "pam.policy.violation.mesg";
const char PAM_SKEL_DIR[] = "pam.homeskel.dir";
const char PAM_TREECOPY_RETRY_DELAY[] = "pam.treecopy.retry.delay";
const char PAM_HOMEDIR_PERMS[] = "pam.homedir.perms";
const char PAM_HOMEDIR_PERMS_RECURSIVE[] = "pam.homedir.perms.recursive";
const char PAM_HOMEDIR_CREATE[] = "pam.homedir.create";
const char PAM_CREATING_HOMEDIR_MSG[] = "pam.homedir.create.mesg";
const char PAM_HOMEDIR_CREATE_HOOK[] = "pam.homedir.create.hook";
const char PAM_HOMEDIR_CREATE_FOLLOW_SYMLINK[] = "pam.homedir.create.follow.symlink";
const char PAM_IGNORE_USERS[] = "pam.ignore.users";
const char PAM_ALLOW_USERS[] = "pam.allow.users";
const char PAM_ALLOW_GROUPS[] = "pam.allow.groups";
const char PAM_DENY_USERS[] = "pam.deny.users";
const char PAM_DENY_GROUPS[] = "pam.deny.groups";
// The identifier and the key are worded quite differently; the configuration file knows this
// setting as pam.deny.change.shell. It also shares the start pam.deny. with the user and group
// lists above it.
const char PAM_MUNGE_DISALLOWED_USERS[] = "pam.deny.change.shell";
const char PAM_PW_WILL_EXP_MSG[] = "pam.password.expiry.warn.mesg";
const char PAM_PWD_EXP_WARN[] = "pam.password.expiry.warn";
const char PAM_UID_CONFLICT[] = "pam.uid.conflict";
// The three conflict messages are told apart by the last word before mesg: name, uid or both. They
// are texts, while pam.uid.conflict above is a separate setting without the mesg ending.
const char PAM_LOCAL_ACCT_CONFLICT_NAME[] = "pam.account.conflict.name.mesg";
const char PAM_LOCAL_ACCT_CONFLICT_UID[] = "pam.account.conflict.uid.mesg";
const char PAM_LOCAL_ACCT_CONFLICT_BOTH[] = "pam.account.conflict.both.mesg";
// The key speaks of dirgent being down, which the identifier does not show. Use the key text when
// tracing a message back from a configuration file.
const char PAM_NO_AD_USING_LOCAL[] = "pam.dirgent.down.mesg";
const char PAM_CREATE_K5LOGIN[] = "pam.create.k5login";
// This is a stem with a trailing dot, completed by appending a name. A mapping for a local name
// root, for example, has the key pam.mapuser.root.
const char PAM_MAPUSER[] = "pam.mapuser.";
const char PAM_ALLOW_OVERRIDE[] = "pam.allow.override";
const char PAM_ALLOW_PW_EXPIRED_ACCESS[] = "pam.allow.password.expired.access";
// This key is the setting above it plus .mesg. The switch and its message are stored apart, so
// changing the switch leaves the message as it was. The password change pair below is built the
// same way.
const char PAM_ALLOW_PW_EXPIRED_ACCESS_MSG[] = "pam.allow.password.expired.access.mesg";
const char PAM_ALLOW_PW_CHANGE[] = "pam.allow.password.change";
const char PAM_ALLOW_PW_CHANGE_MSG[] = "pam.allow.password.change.mesg";
const char PAM_CONFIG_PRECEDING_AUTHLIBS[] = "pam.config.preceding.authlibs";
const char PAM_CONFIG_PROGRAM_IGNORE[] = "pam.config.program.ignore";
const char PAM_CONFIG_PROGRAM_CHECK[] = "pam.config.program.check";
const char PAM_NTLM_AUTH_DOMAINS[] = "pam.ntlm.auth.domains";
const char PAM_SETCRED_RESPECT_SUFFICIENT[] = "pam.setcred.respect.sufficient";
// PAM passes the reinitialize and refresh requests to pam_setcred as separate flags, and this key
// and the next one keep them as separate settings too.
const char PAM_SETCRED_SUPPORT_REINITIALIZE[] = "pam.setcred.support.reinitialize";
const char PAM_SETCRED_SUPPORT_REFRESH[] = "pam.setcred.support.refresh";
const char PAM_MFA_MODULE_NAME[] = "pam.mfa.module.name";
const char PAM_MFA_MODULE_OPTIONS[] = "pam.mfa.module.options";
const char PAM_MFA_PROGRAM_IGNORE[] = "pam.mfa.program.ignore";

// rhel
const char SMARTCARD_PKCS11_MODULE[] = "rhel.smartcard.pkcs11.module";

// rpcsec
const char RPCSEC_SEC_LEVEL[] = "rpcsec.security.level";

// samba
const char SAMBA_BASE_PATH[] = "samba.base.path";
const char SAMBA_VERSION[] = "samba.version";
const char SAMBA_LIBTDB_PATH[] = "samba.libtdb.path";
const char SAMBA_INTEROP_USELIBTDB[] = "samba.interop.uselibtdb";

// secedit
const char LOCKOUT_ALLOW_OFFLINE_LOGIN[] = "secedit.system.access.lockout.allowofflinelogin";
// The last words match setting names of Windows security templates, where the password ages are
// counted in days. The directory's own password setting objects store ages as 100-nanosecond
// intervals, so values from the two sources cannot be compared without conversion.
const char MAX_PW_AGE[] = "secedit.system.access.maximumpasswordage";
const char MIN_PW_AGE[] = "secedit.system.access.minimumpasswordage";
// In a Windows security template a bad-logon count of 0 means that accounts are never locked out.
// A plain comparison of failures against the limit would get that case backwards, since any count
// reaches 0.
const char LOCKOUT_BADCOUNT[] = "secedit.system.access.lockoutbadcount";
// Windows security templates give this duration in minutes, unlike the password ages in the same
// group, which are in days.
const char LOCKOUT_DURATION[] = "secedit.system.access.lockoutduration";

// selinux
const char LIBSELINUX_NAME[] = "selinux.lib.name";
const char LIBSELINUX_VALID_PATH[] = "selinux.lib.path";

// smartcard
const char SMARTCARD_NAME_MAPPING[] = "smartcard.name.mapping";
const char ALLOW_CERTIFICATES_WITH_NO_EKU[] = "smartcard.allow.noeku";

// smb
const char SMB_NEGOTIATE_SMB2[] = "smb.negotiate.smb2";

// sorvel
const char SORVEL_CERT_DIR[] = "sorvel.cert.dir";

// tamrel
const char TAMREL_PRESERVE_EXECUTION_BITS[] = "tamrel.preserve.execution.bits";

// tokend
const char TOKEND_PIV_PIN_CACHE_TIME[] = "tokend.piv.pin_cache_timeout";

// vy
const char VY_ENABLED[] = "vy.enabled";
const char VY_VYRUN_LOCATION[] = "vy.vyrun.location";
const char VY_VYCMD_LOCATION[] = "vy.vycmd.location";

// vyrun
const char VYRUN_TIMESTAMPDIR[] = "vyrun.timestampdir";

// wendrix
const char WENDRIX_RFC2307[] = "wendrix.rfc2307";

// zarp
const char ZARP_CONNECT_TIMEOUT[] = "zarp.connect.timeout";
const char ZARP_TIMEOUT[] = "zarp.timeout";
const char ZARP_SESSION_TIMEOUT[] = "zarp.session.timeout";
const char ZARP_SESSION_LOOP_TIMEOUT[] = "zarp.session.loop.timeout";

// zone
const char ZONE_NAME[] = "zone.name";

// dirgent.cache
const char VEXAD_CHECK_USN[] = "dirgent.cache.checkusn";
const char VEXAD_CACHE_EXPIRES[] = "dirgent.cache.expires";
const char VEXAD_CACHE_REFRESH[] = "dirgent.cache.refresh";
const char VEXAD_CACHE_BUFFER_MAX[] = "dirgent.cache.buffer.size";
const char VEXAD_NEGATIVE_CACHE_LIFE[] = "dirgent.cache.negative.lifetime";
const char VEXAD_OBJECT_CACHE_LIFE[] = "dirgent.cache.object.lifetime";
const char VEXAD_CACHE_FLUSH_INTERVAL[] = "dirgent.cache.flush.interval";
// The vy variant adds its suffix at the very end, after interval. The general key is therefore a
// prefix of this one, and the two must be matched in full.
const char VEXAD_CACHE_FLUSH_INTERVAL_VY[] = "dirgent.cache.flush.interval.vy";
const char VEXAD_CACHE_CLEANUP_INTERVAL[] = "dirgent.cache.cleanup.interval";
const char VEXAD_CACHE_ENCRYPT[] = "dirgent.cache.encrypt";
const char VEXAD_CACHE_ENCTYPE[] = "dirgent.cache.encryption.type";
// Here true turns the cache off, so the sense is opposite to keys ending in enabled.
const char VEXAD_CACHE_DISABLE[] = "dirgent.cache.disable";
const char VEXAD_CACHE_UPN_INDEX[] = "dirgent.cache.upn.index";
const char VEXAD_CACHE_FORCE_UPDATE_INDEX[] = "dirgent.cache.index.update.force";

// dirgent.clients and dirgent.client
const char VEXAD_SOCKET[] = "dirgent.clients.socket";
// The second socket has its own complete key and is not a list entry of the first. The trailing 2
// is the whole difference between them.
const char VEXAD_SOCKET2[] = "dirgent.clients.socket2";
// This key uses the singular dirgent.client, while its neighbours start with dirgent.clients. A
// scan for the plural stem with its dot does not find it.
const char VEXAD_CLIENT_IDLE_TIMEOUT[] = "dirgent.client.idle.timeout";
const char VEXAD_LISTEN_BACKLOG[] = "dirgent.clients.listen.backlog";
// This key is also the stem of the four thread settings that follow, from max to poll. Reading it
// by prefix would return more than one entry.
const char VEXAD_NUM_CLIENT_THREADS[] = "dirgent.clients.threads";
const char VEXAD_MAX_CLIENT_THREADS[] = "dirgent.clients.threads.max";
const char VEXAD_STACKSIZE_CLIENT_THREADS[] = "dirgent.clients.threads.stacksize";
const char VEXAD_USE_THREAD_PRIORITY[] = "dirgent.clients.threads.priority";
const char VEXAD_CLIENTS_DONE_POLL[] = "dirgent.clients.threads.poll";

// dirgent.cloud
const char CLOUD_CONNECTOR_OVERRIDE[] = "dirgent.cloud.connector";
const char CLOUD_IWA_URL_OVERRIDE[] = "dirgent.cloud.iwa.url";
const char CLOUD_DIRECT_CONNECTION[] = "dirgent.cloud.direct.connection";
const char CLOUD_REST_VERSION[] = "dirgent.cloud.rest.version";
const char DIRGENT_CLOUD_AUTH_TOKEN_MAX[] = "dirgent.cloud.auth.token.max";
const char DIRGENT_CLOUD_AUTH_CONN_MAX[] = "dirgent.cloud.auth.conn.max";
const char CLOUD_CURL_DEBUG[] = "dirgent.cloud.curl.debug";
const char CLOUD_CONNECTOR_REFRESH_INTERVAL[] = "dirgent.cloud.connector.refresh.interval";
const char CLOUD_CONNECTOR_RECOVER_INTERVAL[] = "dirgent.cloud.connector.recover.interval";

// dirgent.krb5
const char KRB5_PASSWD_CHECK_S_ADDRESS[] = "dirgent.krb5.passwd_check_s_address";
// Underscores and dots are mixed in this group: use.addresses here is two components, while
// extra_addresses below is one. The spelling cannot be derived from the identifier.
const char KRB5_USE_ADDRESSES[] = "dirgent.krb5.use.addresses";
const char KRB5_SEND_NETBIOS_NAME[] = "dirgent.krb5.send.netbios.name";
const char KRB5_EXTRA_ADDRESSES[] = "dirgent.krb5.extra_addresses";
const char KRB5_MANAGED_ACCOUNTS[] = "dirgent.krb5.managed.accounts";
// The counterpart without the dirgent component is ACCOUNT_KEYTAB, krb5.keytab. The same relation
// holds for the service principals, ticket encryption types and keytab entries below.
const char KRB5_KEYTAB_NAME[] = "dirgent.krb5.keytab";
const char KRB5_SPNS[] = "dirgent.krb5.service.principals";
const char KRB5_TKT_ENCLIST[] = "dirgent.krb5.tkt.encryption.types";
const char KRB5_PERMITTED_ENCLIST[] = "dirgent.krb5.permitted.encryption.types";
const char KRB5_KEYTAB_ENTRIES[] = "dirgent.krb5.keytab.entries";
const char KRB5_KEYTAB_CLEAN_NON_FIPS_ENCTYPES[] = "dirgent.krb5.keytab.clean.nonfips.enctypes";
const char KRB5_PRINCIPAL[] = "dirgent.krb5.principal";
const char KRB5_PRINCIPAL_LOWER[] = "dirgent.krb5.principal.lower";
// The identifier names days as the unit, but the key does not. Someone editing a configuration
// file sees no unit in the key, so the identifier is where it is recorded.
const char KRB5_PASSWORD_CHANGE_DAYS[] = "dirgent.krb5.password.change.interval";
const char KRB5_PASSWORD_CHANGE_OFFSET_INTERVAL[] = "dirgent.krb5.password.change.random_offset.interval";
// The key describes this factor as seconds per day. With the usual 86400, an interval of 28 days
// corresponds to 28 * 86400 = 2419200 seconds, which still fits in a signed 32-bit integer.
const char KRB5_PASSWORD_CHANGE_FACTOR[] = "dirgent.krb5.password.change.secs_per_day";
const char KRB5_PASSWORD_CHANGE_VERIFY_RETRIES[] = "dirgent.krb5.password.change.verify.retries";
const char KRB5_PASSWORD_CHANGE_VERIFY_INTERVAL[] = "dirgent.krb5.password.change.verify.interval";
const char KRB5_CONFFILE_NAME[] = "dirgent.krb5.conf.file";
// The custom file has its own key, formed by adding .custom to the ordinary one. The ordinary key
// remains a setting and is a prefix of this one.
const char KRB5_CONFFILE_NAME_CUSTOM[] = "dirgent.krb5.conf.file.custom";
// VEXAD_AUTOEDIT, dirgent.autoedit, is a different key. This one has the krb5 component in the
// middle, so neither is a prefix of the other.
const char KRB5_VEXAD_AUTOEDIT[] = "dirgent.krb5.autoedit";
const char KRB5_CONF_DOMAINREALM[] = "dirgent.krb5.conf.domain_realm";
// This key adds .strict to the domain_realm setting above. The word domain_realm keeps its
// underscore, as it does in the section name of a krb5.conf file.
const char KRB5_CONF_DOMAINREALM_STRICT[] = "dirgent.krb5.conf.domain_realm.strict";
const char KRB5_CONF_REALM_ADMIN_SERVER[] = "dirgent.krb5.conf.realm.admin_server";
const char KRB5_CCACHE_FILE_NAME[] = "dirgent.krb5.ccache.file";
const char DIRGENT_KRB5_CACHE_RENEWAL_SERVICE_ACCOUNTS[] = "dirgent.krb5.cache.renewal.service.accounts";
const char DIRGENT_KRB5_SPN_MAPPINGS[] = "dirgent.krb5.spn.mappings";

// dirgent.ldap
const char LDAP_BIND_TIMEOUT[] = "dirgent.ldap.timeout";
// The trust search constants have no LDAP in their names but live under dirgent.ldap.trust, so
// changes to the ldap group concern them as well.
const char TRUST_SEARCH_ENABLED[] = "dirgent.ldap.trust.enabled";
const char TRUST_SEARCH_TIMEOUT[] = "dirgent.ldap.trust.timeout";
const char TRUST_SEARCH_LOCAL[] = "dirgent.ldap.trust.local.domain.only";
const char TRUST_EXCLUDED_DOMAINS[] = "dirgent.ldap.trust.excluded.domains";
// This socket timeout is separate from dirgent.ldap.timeout above and from ldap.send.timeout and
// ldap.recv.timeout, which have no dirgent component. Adjusting one leaves the others unchanged.
const char LDAP_SOCKET_CONNECT_TIMEOUT[] = "dirgent.ldap.socket.timeout";
const char LDAP_PACKET_ENCRYPT[] = "dirgent.ldap.packet.encrypt";

// dirgent.legacyzone
const char LEGACYZONE_MFA_ENABLED[] = "dirgent.legacyzone.mfa.enabled";
const char LEGACYZONE_MFA_CLOUDURL[] = "dirgent.legacyzone.mfa.cloudurl";
const char LEGACYZONE_MFA_REQUIRED_USERS[] = "dirgent.legacyzone.mfa.required.users";
const char LEGACYZONE_MFA_REQUIRED_GROUPS[] = "dirgent.legacyzone.mfa.required.groups";
const char LEGACYZONE_MFA_RESCUE_USERS[] = "dirgent.legacyzone.mfa.rescue.users";
const char LEGACYZONE_MFA_BACKGROUND_FETCH_INTERVAL[] = "dirgent.legacyzone.mfa.background.fetch.interval";

// dirgent.local
const char LOCAL_GROUP_FILE[] = "dirgent.local.group.file";
const char MERGE_LOCAL_GROUP[] = "dirgent.local.group.merge";
const char DIRGENT_LOCAL_ACCOUNT_MANAGE[] = "dirgent.local.account.manage";
const char DIRGENT_LOCAL_ACCOUNT_NOTIFICATION_CLI[] = "dirgent.local.account.notification.cli";
// The key is the notification command's own key with .arg.length.max added, so the command setting
// is a prefix of this one.
const char DIRGENT_LOCAL_ACCOUNT_NOTIFICATION_CLI_ARG_LENGTH_MAX[] = "dirgent.local.account.notification.cli.arg.length.max";
const char DIRGENT_LOCAL_ACCOUNT_USER_PASSWORD_FIELD[] = "dirgent.local.account.user.password.field";
const char DIRGENT_LOCAL_ACCOUNT_GROUP_PASSWORD_FIELD[] = "dirgent.local.account.group.password.field";
const char DIRGENT_LOCAL_ACCOUNT_UPDATE_INTERVAL[] = "dirgent.local.account.update.interval";

// dirgent.netlogon
const char NETLOGON_PKT_SEC_TYPE[] = "dirgent.netlogon.packet.security.type";
const char NETLOGON_PKT_SEC_LEVEL_SCHANNEL[] = "dirgent.netlogon.packet.security.level.schannel";
const char NETLOGON_CACHE_CONNECTION[] = "dirgent.netlogon.cache.connection";
const char NETLOGON_CACHE_CONN_TIMEOUT[] = "dirgent.netlogon.cache.conn.timeout";
const char NETLOGON_RETRY_CONNECT_TIME[] = "dirgent.netlogon.retry.connect.timeout";
const char NETLOGON_BENIGN_ERRORS[] = "dirgent.netlogon.benign.errors";

// dirgent.ntlm
const char NTLM_SEPARATORS[] = "dirgent.ntlm.separators";
const char VEXA_NTLM_DOMAINS[] = "dirgent.ntlm.domains";
const char NTLM_VERSION[] = "dirgent.ntlm.version";
const char VEXA_NTLM_USE_NETLOGON[] = "dirgent.ntlm.use.netlogon";
const char NTLM_SEND_LM_RESPONSE[] = "dirgent.ntlm.send.lm.response";
const char NTLM_SMB_CONN_TIMEOUT[] = "dirgent.ntlm.smb.conn.timeout";
const char NTLM_BRIVEL_LIST_REFRESH_INTERVAL[] = "dirgent.ntlm.brivel.list.refresh.interval";

// dirgent.prevalidate
const char PREVALIDATE_INTERVAL[] = "dirgent.prevalidate.interval";
const char PREVALIDATE_SERVICE[] = "dirgent.prevalidate.service";
// The prevalidate lists come as allow and deny, each for users and for groups, giving four
// independent keys. They are also separate from the pam lists with the same endings.
const char PREVALIDATE_ALLOW_USERS[] = "dirgent.prevalidate.allow.users";
const char PREVALIDATE_ALLOW_GROUPS[] = "dirgent.prevalidate.allow.groups";
const char PREVALIDATE_DENY_USERS[] = "dirgent.prevalidate.deny.users";
const char PREVALIDATE_DENY_GROUPS[] = "dirgent.prevalidate.deny.groups";

// dirgent.watch
const char TVL_WATCH_ENABLED[] = "dirgent.watch.enabled";
const char VEXAD_WATCH_CHECK_TIMEOUT[] = "dirgent.watch.check.timeout";
const char VEXAD_WATCH_CHECK_FREQUENCY[] = "dirgent.watch.check.frequency";
const char VEXAD_WATCH_DEATH_TIMEOUT[] = "dirgent.watch.death.timeout";
const char VEXAD_WATCH_STARTUP_DELAY[] = "dirgent.watch.startup.delay";
const char VEXAD_WATCH_RETRY_MAX[] = "dirgent.watch.retry.max";
const char TVL_WATCH_FLUSH[] = "dirgent.watch.force.flush";

// dirgent, other second components
const char PAM_NONROOT_SETCRED_ALLOW[] = "dirgent.pam.nonroot.setcred.allow";
const char UDP_SEARCH_TIMEOUT[] = "dirgent.udp.timeout";
const char SKIP_UNUSED_OUTBOUND_TRUSTS[] = "dirgent.skip.unused.outbound.trusts";
// In this run of constants BLOCK stands for the word excluded in the key, and ALLOW for included.
// The pattern repeats for domains, NTLM domains and UPN suffixes, so a swapped constant reverses a
// filter without any compile error.
const char DOMAIN_BLOCK[] = "dirgent.excluded.domains";
const char DOMAIN_ALLOW[] = "dirgent.included.domains";
const char NTLM_BLOCK[] = "dirgent.excluded.ntlm.domains";
const char NTLM_ALLOW[] = "dirgent.included.ntlm.domains";
const char UPN_BLOCK[] = "dirgent.excluded.upn.suffixes";
const char UPN_ALLOW[] = "dirgent.included.upn.suffixes";
// The zarp2 keys spell out receive, while the ldap group abbreviates it to recv. The identifiers
// use RECV for both.
const char VEXAD_ZARP2_RECV_TIMEOUT[] = "dirgent.zarp2.receive.timeout";
const char VEXAD_ZARP2_SEND_TIMEOUT[] = "dirgent.zarp2.send.timeout";
const char VEXAD_PAGED_SEARCH_MAX[] = "dirgent.paged.search.max";
// This key extends the last component with an underscore, max_conn, so it is a sibling of
// dirgent.paged.search.max and not a child of it. A textual prefix test without a following dot
// would still match both.
const char VEXAD_PAGED_SEARCH_MAX_CONN[] = "dirgent.paged.search.max_conn";
const char VEXAD_AUTOEDIT[] = "dirgent.autoedit";
const char VEXAD_DATA_SEG_SIZE[] = "dirgent.ulimit.data.seg.size";
const char VEXAD_USE_ALL_CPUS[] = "dirgent.use.all.cpus";
const char VEXAD_MAX_ARENA_NUMBER[] = "dirgent.max.arena.number";
const char VEXAD_PREFERRED_LOGIN_DOMAINS[] = "dirgent.preferred.login.domains";
const char VEXAD_20_COMPAT[] = "dirgent.version2.compatible";
const char USE_TOKEN_GROUPS[] = "dirgent.use.tokengroups";
const char USE_KERBEROS_PAC[] = "dirgent.use.pac";
const char USE_KERBEROS_S4U[] = "dirgent.use.s4u";
const char VEXAD_GET_PRIMARY_GROUP[] = "dirgent.get.primarygroup.membership";
const char VEXAD_GET_GROUP_MEMBERSHIP[] = "dirgent.get.group.membership";
const char VEXDA_GET_BUILTIN_GROUPS[] = "dirgent.get.builtin.membership";
const char VEXAD_HASH_ALLOW[] = "dirgent.hash.allow";
const char VEXAD_HASH_DENY[] = "dirgent.hash.deny";
const char VEXAD_HASH_EXPIRES[] = "dirgent.hash.expires";
const char VEXAD_PREFER_CACHE_TO_VALIDATE[] = "dirgent.prefer.cache.validation";
const char VEXAD_DUMP_CORE[] = "dirgent.dumpcore";
const char VEXAD_SUB_GROUP_USN_CHECK[] = "dirgent.group.membership.subgroup.usncheck";
const char VEXAD_SFU_SCHEMA_FORCE_MSSFU30[] = "dirgent.sfu.schema.force.mssfu30";
const char TVL_DEFAULT_SCHEMA[] = "dirgent.default.schema";
const char PREFERRED_SITE[] = "dirgent.preferred.site";
const char LOOKUP_SITES[] = "dirgent.lookup.sites";
const char BINDING_REFRESH_INTERVAL[] = "dirgent.binding.refresh.interval";
const char BINDING_REFRESH_FORCE[] = "dirgent.binding.refresh.force";
const char UPDATEOS_INTERVAL[] = "dirgent.update.os.interval";
const char AZMAN_REFRESH_INTERVAL[] = "dirgent.azman.refresh.interval";
// The word order differs from the other intervals: vy comes last, after refresh.interval. The
// cache flush interval for vy follows the same pattern.
const char VY_REFRESH_INTERVAL[] = "dirgent.refresh.interval.vy";
// This interval belongs to the dirgent.dynamic.dns keys, together with DUNREL_ENABLED and its
// neighbours, and not to the dns group that DNS_ constants otherwise use.
const char DNS_REFRESH_INTERVAL[] = "dirgent.dynamic.dns.refresh.interval";
// The interval uses the singular altupn, and DIRGENT_ALT_UPN below uses the plural altupns.
// Neither key is a dotted child of the other.
const char ALT_UPN_UPDATE_INTERVAL[] = "dirgent.altupn.update.interval";
const char MAX_BINDING_AGE[] = "dirgent.binding.idle.time";
const char CLASSICZONE_AUDITLEVEL[] = "dirgent.classiczone.auditlevel";
const char FORCE_GET_SALT[] = "dirgent.force.salt.lookup";
const char NUM_USER_OBJS[] = "dirgent.fetch.object.count";
const char CRED_EXPIRATION_INTERVAL[] = "dirgent.transient.cred.expiration";
const char SNTP_ENABLED[] = "dirgent.sntp.enabled";
const char SNTP_POLL[] = "dirgent.sntp.poll";
const char SAMBA_SYNC[] = "dirgent.samba.sync";
const char MAC_AUTOEDIT_DSPLUGIN[] = "dirgent.autoedit.dsplugin";
const char MAC_AUTOEDIT_ODMODULE[] = "dirgent.autoedit.odmodule";
// All three dsplugin, odmodule and apple_adplugin keys are children of dirgent.autoedit. In this
// one the identifier says DISABLE but the key does not, so the sense of a true value cannot be
// taken from the key text alone.
const char MAC_AUTOEDIT_DISABLE_APPLE_PLUGIN[] = "dirgent.autoedit.apple_adplugin";
const char MAC_MAP_HOME_TO_USERS[] = "dirgent.mac.map.home.to.users";
const char VEXAD_DATADIR_CHECK_INTERVAL[] = "dirgent.disk.check.interval";
const char VEXAD_DATADIR_FULL_WARN_LEVEL[] = "dirgent.disk.check.free";
const char SFU_DOMAIN_LIST[] = "dirgent.sfu.domains";
const char DIRGENT_ALT_UPN[] = "dirgent.altupns";
const char DUNREL_ENABLED[] = "dirgent.dynamic.dns.enabled";
const char DUNREL_CMD[] = "dirgent.dynamic.dns.command";
const char DUNREL_ERROR_FILE[] = "dirgent.dynamic.dns.error_file";
const char ZONED_GROUP_COUNT[] = "dirgent.zone.group.count";
const char USING_PRIVATE_GROUPS[] = "dirgent.iterate.private.groups";
const char DIRGENT_OS_NAME[] = "dirgent.os.name";
const char DIRGENT_OS_VERSION[] = "dirgent.os.version";
const char DIRGENT_OEM_ID[] = "dirgent.oem.id";
const char DIRGENT_OS_VERSION_USE_WIN7PREFIX[] = "dirgent.os.version.use.win7prefix";
const char DIRGENT_LOOKUP_BY_DISPLAY[] = "dirgent.user.lookup.display";
const char DIRGENT_LOOKUP_BY_CN[] = "dirgent.user.lookup.cn";
const char DIRGENT_ALLOW_COMPUTER_USERS[] = "dirgent.user.computers";
const char DIRGENT_CUSTOM_ATTRIBUTES[] = "dirgent.custom.attributes";
const char DIRGENT_IGNORE_SETGRPSRC[] = "dirgent.ignore.setgrpsrc";
const char DIRGENT_PARSE_NETGROUP[] = "dirgent.parse.netgroup";
const char DIRGENT_NETGROUP_AT[] = "dirgent.netgroup.at.replacement";
const char MAX_SERVERS_TRY[] = "dirgent.server.try.max";
const char UNKNOWN_PASSWORD_EXPIRE[] = "dirgent.unknown.password.expire";
const char GETQLSTATUS_BYPASS[] = "dirgent.getqlstatus.bypass";
const char CLEAN_SUDO_CACHE[] = "dirgent.sudo.clear.passwd.timestamp";
const char CLEAN_VYRUN_CACHE[] = "dirgent.vyrun.clear.passwd.timestamp";
// The sudo directory is kept under dirgent, whereas the matching vyrun directory is the separate
// key vyrun.timestampdir. The two commands' settings are therefore not found under one stem.
const char SUDO_TIMESTAMPDIR[] = "dirgent.sudo.timestampdir";
const char DIRGENT_MFA_ENABLED_OVERRIDE[] = "dirgent.mfa.enabled.override";
const char DIRGENT_LOGONHOURS_LOCAL_ENFORCEMENT[] = "dirgent.logonhours.local.enforcement";
const char DIRGENT_ITERATION_REFRESH_VY_FORCE[] = "dirgent.iteration.refresh.vy.force";
const char DIRGENT_UPDATE_EXTENDED_ATTRIBUTES_WAIT_MAX[] = "dirgent.update.extended.attributes.wait.max";
const char DIRGENT_LOGIN_SYSRIGHTS_ALLOW_PASSWORDONLY[] = "dirgent.login.sysrights.allow.passwordonly";

}  // namespace PN
}  // namespace vexa

// internal names, user and group profile
const char VEXA_ALT_KEY[] = "_AltKey";
// The internal names are defined outside namespace vexa::PN, at global scope. Their leading
// underscore keeps them apart from directory attributes, since an LDAP attribute name has to begin
// with a letter. VEXA_USERNAME and VEXA_GROUPNAME repeat this text and must change along with it.
const char VEXA_UNIXNAME[] = "_UnixName";
const char VEXA_UID[] = "_Uid";
const char VEXA_GID[] = "_Gid";
const char VEXA_UIDNEXT[] = "_UidNext";
const char VEXA_GIDNEXT[] = "_GidNext";
const char VEXA_DEFAULT_SHELL[] = "_DefaultShell";
const char VEXA_DEFAULT_HOME[] = "_DefaultHome";
// The internal name is _LoginShell, which is separate from _DefaultShell above and from
// _UserRealShell in the markers section. Three shell values can thus sit in one object without
// overwriting each other.
const char VEXA_SHELL[] = "_LoginShell";
const char VEXA_GECOS[] = "_GECOS";
const char VEXA_HOMEDIR[] = "_HomeDirectory";
const char VEXA_ZONE_VISIBLE[] = "_ZoneVisible";
const char VEXA_SYSRIGHTS[] = "_SysRights";
const char VEXA_SYSRIGHTS_ACQUIRED[] = "_SysRightsAcquired";
const char VEXA_PARTIAL_USER_INFO[] = "_PartialUserInfo";
const char VEXA_SYSRIGHTS_FROM_USERGROUPS[] = "_SysRightsFromUserGroups";
const char VEXA_LOCAL_ACCOUNT_STATE[] = "_State";
const char VEXA_NTLM_USERNAME[] = "_NtlmName";
const char VEXA_ADMIN[] = "_Admin";
const char VEXA_ADMGROUPS[] = "_Admgroups";
const char VEXA_AUDITCLASSES[] = "_Auditclasses";
const char VEXA_DAEMON[] = "_Daemon";
// The internal names of this AIX block do not always follow the aix. names further down: _Loginchk
// here corresponds to aix.login, _Tty to aix.ttys and _UserCpu to aix.cpu. Deriving one from the
// other by replacing the prefix fails for such entries.
const char VEXA_LOGINCHK[] = "_Loginchk";
const char VEXA_RLOGINCHK[] = "_Rloginchk";
const char VEXA_SUCHK[] = "_Suchk";
const char VEXA_SUGROUPS[] = "_Sugroups";
const char VEXA_TPATH[] = "_Tpath";
const char VEXA_TTY[] = "_Tty";
const char VEXA_UFSIZE[] = "_Fsize";
const char VEXA_UCORE[] = "_Core";
// This is _UserCpu and not _Cpu, which is already taken by VEXA_CPU. Shortening it to match the
// other limits would make two values share one name.
const char VEXA_UCPU[] = "_UserCpu";
const char VEXA_UDATA[] = "_Data";
const char VEXA_URSS[] = "_Rss";
const char VEXA_USTACK[] = "_Stack";
const char VEXA_UNOFILES[] = "_Nofiles";
const char VEXA_UMASK[] = "_Umask";
const char VEXA_CAPABILITIES[] = "_Capabilities";
const char VEXA_ROLES[] = "_Roles";
const char VEXA_DFLT_ROLES[] = "_Default_roles";
// A limit and its hard limit are separate attributes, with _hard added to the soft limit's name.
// Code that copies or clears limits has to handle both names.
const char VEXA_UFSIZE_HARD[] = "_Fsize_hard";
const char VEXA_UCORE_HARD[] = "_Core_hard";
const char VEXA_UCPU_HARD[] = "_UserCpu_hard";
const char VEXA_UDATA_HARD[] = "_Data_hard";
const char VEXA_URSS_HARD[] = "_Rss_hard";
const char VEXA_USTACK_HARD[] = "_Stack_hard";
const char VEXA_UNOFILES_HARD[] = "_Nofiles_hard";
const char VEXA_ULIMIT[] = "_Limits";
const char VEXA_UTHREADS[] = "_Threads";
const char VEXA_UNPROC[] = "_Nproc";
const char VEXA_UTHREADS_HARD[] = "_Threads_hard";
const char VEXA_UNPROC_HARD[] = "_Nproc_hard";
const char VEXA_USL[] = "_Sl";
const char VEXA_UDEFSL[] = "_Defsl";
const char VEXA_UEFFSL[] = "_Effsl";
const char VEXA_UMAXSL[] = "_Maxsl";
const char VEXA_UMINSL[] = "_Minsl";
const char VEXA_UTL[] = "_Tl";
const char VEXA_UDEFTL[] = "_Deftl";
const char VEXA_UEFFTL[] = "_Efftl";
const char VEXA_UMAXTL[] = "_Maxtl";
const char VEXA_UMINTL[] = "_Mintl";
const char VEXA_UMAXCL[] = "_Maxcl";
const char VEXA_UMINCL[] = "_Mincl";
const char VEXA_ALT_PWHASH[] = "_AltPasswordHash";
const char VEXA_USER_PWSYNC[] = "_PwSync";
// Three similar names exist: this one, _Upn for VEXA_UPN, and the directory's userPrincipalName
// without an underscore. A value stored under one is not found under the others.
const char VEXA_USER_PRINCIPAL_NAME[] = "_userPrincipalName";
const char VEXA_VERSION[] = "_version";
const char VEXA_DEFAULT_GID[] = "_DefaultGid";
const char VEXA_PRIMARY_GROUP_MEMBERSHIP[] = "_GroupMembership";
const char VEXA_GUID[] = "_GUID";
const char VEXA_MASTERDC[] = "_MasterDC";
const char VEXA_KERBEROS_NAME[] = "_KerberosName";
const char VEXA_OBJ_DEPTH[] = "_depth";
const char VEXA_BLOCK_GRP_INHERITANCE[] = "_BlockGrpInheritance";
// This differs from VEXA_ZONE_SFU, _NisDomain, just in the case of the letter N. Name comparison
// has to be case-sensitive, or the two attributes run together.
const char VEXA_NISDOMAIN[] = "_nisDomain";
// The _Map names form a parallel set to the profile names above, so a mapped value can be stored
// beside the original one. The user's gid, _MapUserGid, and a group's own gid, _MapGroupId, are
// kept apart.
const char VEXA_ALT_MAP_USERNAME[] = "_MapUserName";
const char VEXA_ALT_MAP_UID[] = "_MapUserId";
const char VEXA_ALT_MAP_GID[] = "_MapUserGid";
const char VEXA_ALT_MAP_SHELL[] = "_MapLoginShell";
const char VEXA_ALT_MAP_GECOS[] = "_MapGecos";
const char VEXA_ALT_MAP_HOMEDIR[] = "_MapHomeDirectory";
const char VEXA_ALT_MAP_GROUPNAME[] = "_MapGroupName";
const char VEXA_ALT_MAP_GROUP_GID[] = "_MapGroupId";
const char VEXA_ALT_MAP_NISDOMAIN[] = "_MapNisDomain";

// internal names, zone, site, membership and object bookkeeping
const char VEXA_PREFERRED_SITE[] = "_PreferredSite";
const char VEXA_SUBNET_SITE[] = "_SubnetSite";
const char VEXA_ZONE_NAME[] = "_ZoneName";
const char VEXA_SHELL_ENABLED[] = "_ShellEnabled";
const char VEXA_COMP_ENABLED[] = "_ComputerEnabled";
const char VEXA_CPU[] = "_Cpu";
const char VEXA_TOMCAT_ENABLED[] = "_TomcatEnabled";
const char VEXA_JBOSS_ENABLED[] = "_JBossEnabled";
const char VEXA_WEBLOGIC_ENABLED[] = "_WebLogicEnabled";
const char VEXA_WEBSPHERE_ENABLED[] = "_WebSphereEnabled";
const char VEXA_GROUP_MEMBERS[] = "_Members";
// Members are stored under several names: as _Members, by distinguished name, as an override and
// as a backup. The suffix is what tells these lists apart, so an update of one does not refresh
// the rest.
const char VEXA_GROUP_MEMBERS_DN[] = "_MembersDN";
const char VEXA_GROUP_MEMBERS_OVRD[] = "_MembersOvrd";
const char VEXA_GROUP_MEMBERS_BKUP[] = "_MembersBkup";
const char VEXA_EXPANDED_AD_MEMBERS[] = "_ExpandedADMembers";
const char VEXA_COMPUTER_MEMBERS[] = "_Computers";
const char VEXA_MEMBERSHIP_OVR[] = "_MembershipOver";
const char VEXA_UNIXNAME_OVR[] = "_UnixnameOver";
const char VEXA_OVRD_NAME[] = "_OverriddenName";
const char VEXA_SUB_GROUPS[] = "_SubGroups";
const char VEXA_DICTIONARY_SUM[] = "_attributeSum";
const char VEXA_REQUIRED[] = "_Required";
const char VEXA_MANAGED_BY[] = "_ManagedBy";
const char VEXA_ZONE_GUID[] = "_ZoneGuid";
// The text is _NisDomain with a capital N, as opposed to _nisDomain for VEXA_NISDOMAIN. Do not
// fold case when looking up internal names.
const char VEXA_ZONE_SFU[] = "_NisDomain";
const char VEXA_ZONE_SCHEMA[] = "_Schema";
const char VEXA_ZONE_DESCRIPTION[] = "_Description";
const char VEXA_ZONE_PWSYNC[] = "_ZonePwSync";
const char VEXA_ZONE_BASE[] = "_zoneBase";
const char VEXA_ALT_DOMAINS[] = "_alternateDomains";
const char VEXA_OBJ_EXTENDED[] = "_ObjectExtended";
const char VEXA_OBJ_EXTENDED_LAST[] = "_ObjectExtendedLast";
const char VEXA_PARENT_LINK[] = "_ParentLink";
const char VEXA_UPN[] = "_Upn";
const char VEXA_IS_FOREIGN[] = "_Foreign";
const char VEXA_USERPASSWORD[] = "_userPassword";
// These names follow the fields of a Unix shadow entry. By that convention the last change and the
// expiry are day numbers counted from 1 January 1970, while min, max, warning and inactive are
// spans of days. A day number of 1, for instance, is 2 January 1970.
const char VEXA_SHADOW_LASTCHANGE[] = "_shadowLastChange";
const char VEXA_SHADOW_MIN[] = "_shadowMin";
const char VEXA_SHADOW_MAX[] = "_shadowMax";
const char VEXA_SHADOW_WARNING[] = "_shadowWarning";
const char VEXA_SHADOW_INACTIVE[] = "_shadowInactive";
const char VEXA_SHADOW_EXPIRE[] = "_shadowExpire";
const char VEXA_SHADOW_FLAG[] = "_shadowFlag";
const char VEXA_EXT_FILTER[] = "_ExtensionsFilter";
const char VEXA_EXT_APPLIED[] = "_ExtensionsApplied";
const char VEXA_SID[] = "_SID";
const char VEXA_SITE[] = "_SITE";

// internal names, cloud connection
const char VEXA_CLOUD_URL[] = "_cloudURL";
const char VEXA_CLOUD_CONNECTOR_PORT[] = "_cloudConnectorPort";
const char VEXA_CLOUD_CONNECTOR_SITE[] = "_cloudConnectorSite";
const char VEXA_CLOUD_TENANT_ID[] = "_cloudTenantID";
const char VEXA_CLOUD_PROXY_FQDN[] = "_cloudProxyFQDN";
const char VEXA_CLOUD_PROXY_SCP[] = "_cloudProxySCP";
const char VEXA_ZONE_CLOUD_URL[] = "_zoneCloudURL";
const char VEXA_CLOUD_WEB_PROXY[] = "_cloudWebProxy";
// The enabled flag is stored separately from the proxy value in _cloudWebProxy, so a proxy being
// present does not by itself say that it is switched on.
const char VEXA_CLOUD_WEB_PROXYENABLED[] = "_cloudWebProxyEnabled";
const char VEXA_CLOUD_CONNECTOR_IWA_ENABLED[] = "_cloudIWAEnabled";
const char VEXA_CLOUD_CONNECTOR_IWA_HOSTNAME[] = "_cloudIWAHostname";
const char VEXA_CLOUD_CONNECTOR_IWA_USEHTTPS[] = "_cloudIWAUseHttps";
const char VEXA_CLOUD_CONNECTOR_IWA_HTTP_PORT[] = "_cloudIWAHttpPort";
const char VEXA_CLOUD_CONNECTOR_IWA_HTTPS_PORT[] = "_cloudIWAHttpsPort";

// internal names, object type, cached credentials, group lists, domain controllers, password policy
const char VEXA_OBJ_TYPE[] = "_DSobjectType";
const char VEXA_PASSWD_HASH[] = "_passwordHash";
// The salt has its own attribute beside the hash. The two have to be replaced together, because a
// hash can be checked just against the salt it was made with.
const char VEXA_PASSWD_SALT[] = "_passwordSalt";
const char VEXA_USER_SERVICE_TICKET[] = "_userServiceTicket";
const char VEXA_USER_SERVICE_TICKET_USN[] = "_ticketUsn";
const char VEXA_USER_SALT[] = "_userSalt";
const char VEXA_HASH_TIME[] = "_hashTimestamp";
const char VEXA_GROUPS[] = "_groupSidList";
// Group SIDs taken from a PAC are kept apart from _groupSidList, so the origin of a list remains
// visible and one source does not overwrite the other.
const char VEXA_GROUPS_PAC[] = "_groupSidListPAC";
const char VEXA_LDAP_FILTER[] = "_vexaldapFilter";
const char VEXA_OBJECT_CATEGORY[] = "_objectCategory";
const char VEXA_EXTOBJ_USN[] = "_extendedObjUSN";
const char VEXA_PREFER_AD_LOGIN[] = "_preferAdLogin";
const char VEXA_PRIMARY_GROUP[] = "_primaryGroup";
const char VEXA_UNIX_GROUPS[] = "_unixGroups";
// Unix groups are recorded by name and by gid in two lists, and the required groups likewise. A
// change in membership touches both lists of a pair.
const char VEXA_UNIX_GIDS[] = "_unixGIDs";
const char VEXA_REQUIRED_GIDS[] = "_requiredGIDs";
const char VEXA_REQUIRED_GROUPS[] = "_requiredGroups";
const char VEXA_FAILED_AUTH_COUNT[] = "_failedAuthCount";
const char VEXA_LOCKOUT_TIME[] = "_lockOutTime";
const char VEXA_UPDATE_MEMBERSHIP_NEEDED[] = "_updateMembershipNeeded";
const char VEXA_MEMBERSHIP_ACQUIRED[] = "_MembershipAcquired";
// This marker and _MembershipAcquired differ just by the word Unix. They are independent flags, so
// one being set says nothing about the other.
const char VEXA_UNIX_MEMBERSHIP_ACQUIRED[] = "_UnixMembershipAcquired";
const char VEXA_FOREST_NAME[] = "_ForestName";
const char VEXA_DOMAIN_NAME[] = "_DomainName";
const char VEXA_GC_LIST[] = "_GCList";
const char VEXA_DC_LIST[] = "_DCList";
const char VEXA_DEAD[] = "_dead";
const char VEXA_LAST_SWEEP[] = "_lastSweep";
const char VEXA_DNS_NAME[] = "_dnsName";
const char VEXA_DC_GOOD[] = "_dcGood";
const char VEXA_DC_LAST_RESPONSE_TIME[] = "_dcLastResponseTime";
const char VEXA_DC_LAST_SNIFF[] = "_dcLastSniff";
const char VEXA_DC_TYPE[] = "_dcType";
const char VEXA_DC_FLAGS[] = "_dcFlags";
const char VEXA_DC_NBDOMAIN_NAME[] = "_dcNBDomainName";
const char VEXA_DC_SITE[] = "_dcSite";
const char VEXA_DC_CLOSEST_SITE[] = "_dcClosestSite";
const char VEXA_DC_VERSION[] = "_dcVersion";
const char VEXA_PSO_MAX_PW_AGE[] = "_PwageMax";
// The internal password policy names are worded differently from the directory names
// AD_PSO_MIN_PW_AGE and its neighbours. _PwageMin and msDS-MinimumPasswordAge, for example, share
// no text, so a mapping between them has to be explicit.
const char VEXA_PSO_MIN_PW_AGE[] = "_PwageMin";
const char VEXA_PSO_BADCOUNT[] = "_LockoutCount";
const char VEXA_PSO_DURATION[] = "_lockoutDuration";

// internal names, NIS map fields
const char VEXA_NETGROUP_NAME[] = "_ngrName";
const char VEXA_NETGROUP_MEMBER_GROUPS[] = "_ngrMemberGroups";
// A netgroup triple consists of host, user and domain in that order, and by netgroup convention an
// empty field matches anything. Dropping an empty field while parsing would shift the rest and
// change the meaning.
const char VEXA_NETGROUP_TRIPLES[] = "_ngrTriples";
const char VEXA_NETGROUP_ALL_TRIPLES[] = "_ngrAllTriples";
const char VEXA_NETGROUP_AD_GROUPS[] = "_ngrADGroups";
const char VEXA_PROTOCOL_NAME[] = "_protoName";
const char VEXA_PROTOCOL_NUMBER[] = "_protoNumber";
const char VEXA_PROTOCOL_ALIASES[] = "_protoAliases";
const char VEXA_RPC_NAME[] = "_rpcName";
const char VEXA_RPC_NUMBER[] = "_rpcNumber";
const char VEXA_RPC_ALIASES[] = "_rpcAliases";
const char VEXA_NET_NAME[] = "_netName";
// As in the networks database, an entry has a name, a network number and aliases. The mask is not
// part of it and has its own names, _netmaskName and _netmaskMask.
const char VEXA_NET_NET[] = "_netNet";
const char VEXA_NET_ALIASES[] = "_netAliases";
const char VEXA_HOST_NAME[] = "_hostName";
const char VEXA_HOST_IPADDR[] = "_hostIpaddr";
const char VEXA_HOST_ALIASES[] = "_hostAliases";
const char VEXA_ETHER_ADDR[] = "_etherAddr";
const char VEXA_ETHER_NAME[] = "_etherName";
const char VEXA_ALIAS_NAME[] = "_aliasName";
const char VEXA_ALIAS_MEMBERS[] = "_aliasMembers";
const char VEXA_SERVICE_NAME[] = "_serviceName";
const char VEXA_SERVICE_PORT[] = "_servicePort";
// The same service name can be listed for more than one protocol, as domain is for tcp and udp.
// Name and protocol together identify an entry; the name alone is ambiguous.
const char VEXA_SERVICE_PROTO[] = "_serviceProto";
const char VEXA_SERVICE_ALIASES[] = "_serviceAliases";
const char VEXA_AUUSER_NAME[] = "_auUserName";
// Solaris audit_user entries have the user name first, then the classes that are always audited,
// then those that are never audited. These three names are in that order.
const char VEXA_AUUSER_ALWAYS[] = "_auUserAlways";
const char VEXA_AUUSER_NEVER[] = "_auUserNever";
const char VEXA_PROF_ATTR_NAME[] = "_profAttrName";
// The five profile names match the field order of a Solaris prof_attr line: name, two reserved
// fields, description, attributes. The reserved fields have to be counted even when empty, or the
// description is read from the wrong position.
const char VEXA_PROF_ATTR_RES1[] = "_profAttrRes1";
const char VEXA_PROF_ATTR_RES2[] = "_profAttrRes2";
const char VEXA_PROF_ATTR_DESC[] = "_profAttrDesc";
const char VEXA_PROF_ATTR_ATTR[] = "_profAttrAttr";
const char VEXA_EXEC_ATTR_NAME[] = "_execAttrName";
// Together with the name above, these are the seven colon-separated fields of a Solaris exec_attr
// line, in file order. The id, which is the command path, comes sixth, after the two reserved
// fields.
const char VEXA_EXEC_ATTR_POLICY[] = "_execAttrPolicy";
const char VEXA_EXEC_ATTR_TYPE[] = "_execAttrType";
const char VEXA_EXEC_ATTR_RES1[] = "_execAttrRes1";
const char VEXA_EXEC_ATTR_RES2[] = "_execAttrRes2";
const char VEXA_EXEC_ATTR_ID[] = "_execAttrId";
const char VEXA_EXEC_ATTR_ATTR[] = "_execAttrAttr";
const char VEXA_AUTH_ATTR_NAME[] = "_authAttrName";
// A Solaris auth_attr line has six fields: name, two reserved, short description, long
// description, attributes. The constants follow that order, which makes them usable as a checklist
// for parsing.
const char VEXA_AUTH_ATTR_RES1[] = "_authAttrRes1";
const char VEXA_AUTH_ATTR_RES2[] = "_authAttrRes2";
const char VEXA_AUTH_ATTR_SHORT_DESC[] = "_authAttrShortDesc";
const char VEXA_AUTH_ATTR_LONG_DESC[] = "_authAttrLongDesc";
const char VEXA_AUTH_ATTR_ATTR[] = "_authAttrAttr";
const char VEXA_USER_ATTR_NAME[] = "_userAttrName";
// Solaris user_attr lines have a qualifier as the second field, ahead of the two reserved ones,
// unlike prof_attr and auth_attr. The same field index therefore means different things in the
// three databases.
const char VEXA_USER_ATTR_QUALIFIER[] = "_userAttrQualifier";
const char VEXA_USER_ATTR_RES1[] = "_userAttrRes1";
const char VEXA_USER_ATTR_RES2[] = "_userAttrRes2";
const char VEXA_USER_ATTR_ATTR[] = "_userAttrAttr";
const char VEXA_BOOTPARAMS_NAME[] = "_bootparamsName";
const char VEXA_BOOTPARAMS_DESC[] = "_bootparamsDesc";
const char VEXA_PRINTER_NAME[] = "_printerName";
const char VEXA_PRINTER_DESC[] = "_printerDesc";
const char VEXA_PRINTER_ALIASES[] = "_printerAliases";
const char VEXA_PROJECT_NAME[] = "_projectName";
// The project names follow the Solaris project file: name, numeric id, comment, user list, group
// list, attributes. The two lists are comma-separated inside their fields, while colons separate
// the fields themselves.
const char VEXA_PROJECT_PROJID[] = "_projectProjid";
const char VEXA_PROJECT_COMMENT[] = "_projectComment";
const char VEXA_PROJECT_USERS[] = "_projectUsers";
const char VEXA_PROJECT_GROUPS[] = "_projectGroups";
const char VEXA_PROJECT_ATTR[] = "_projectAttr";
const char VEXA_NETMASK_NAME[] = "_netmaskName";
const char VEXA_NETMASK_MASK[] = "_netmaskMask";
const char VEXA_NSSENTRY_INVALID[] = "_nssEntryInvalid";
const char VEXA_AUTO_KEY[] = "_automountKey";
const char VEXA_AUTO_INFO[] = "_automountInfo";
const char VEXA_AUTO_COMMENT[] = "_automountComment";
// The map name is stored with the entry, which is needed to tell entries apart: the same key, such
// as a user's directory name, can occur in more than one automount map.
const char VEXA_AUTO_MAPNAME[] = "_automountMapName";

// internal names, markers and search bookkeeping
const char VEXA_NONEXIST[] = "_negativeResponse";
const char VEXA_LOCAL_ACCT_INCOMPLETE_RESULT_LIST[] = "_LocalAcctIncompleteResultList";
const char VEXA_MARKER_CATEGORY[] = "_marker";
const char VEXA_SEARCH_LIST[] = "_searchGuidList";
const char VEXA_SEARCH_SID_LIST[] = "_searchSidList";
// Whether the SID list has been filled is recorded apart from the list itself. An empty list can
// therefore be told from one that has not been fetched yet.
const char VEXA_SEARCH_SID_LIST_POPULATED[] = "_searchSidListPopulated";
const char VEXA_ZONE_CATEGORY[] = "_zone";
const char VEXA_LAST_PREVAL_USERS[] = "_lastPrevalUsers";
const char VEXA_IS_FAKEOBJECT[] = "_FakeObject";
const char VEXA_OBJECT_EXPIRETIME[] = "_ObjectExpireTime";
const char VEXA_USER_REAL_SHELL[] = "_UserRealShell";
const char VEXA_ATTRIBUTE_HASH[] = "_AttrHash";
const char VEXA_OBJ_REFRESHED_FROM_AD[] = "_ObjRefreshedFromAD";
const char VEXA_UNKNOWN_SIDS[] = "_unknownSidList";
// The temporary list has its own name, so it can be built while _unknownSidList keeps its previous
// content.
const char VEXA_UNKNOWN_SIDS_TEMP[] = "_unknownSidListTemp";

// other internal names
const char MSRPC_TRUST_FLAGS[] = "_msrpcTrustFlags";
const char MSRPC_PARENT_INDEX[] = "_msrpcParentIndex";
// From here to the end of this group the identifiers start with AD but the texts begin with an
// underscore. They are internal names, and asking a directory server for them would return
// nothing.
const char AD_PWCHG_WARN[] = "_pwdChangeWarn";
const char AD_PWCHG_MIN[] = "_minPwdAge";
const char AD_PWCHG_MAX[] = "_maxPwdAge";
// The display variant is separate from _maxPwdAge, so a form meant for people does not replace the
// value used in calculations.
const char AD_PWCHG_MAX_DISPLAY[] = "_maxPwdAgeDisplay";
// The internal _dn is not the directory attribute; that one is AD_DISTINGUISHED_NAME,
// distinguishedName.
const char AD_DN[] = "_dn";
const char AD_SERVER[] = "_server";

// directory attribute names
const char AD_OBJECT_CLASS[] = "objectClass";
// The SID arrives from the directory as binary data that may contain zero bytes. It has to be
// handled with an explicit length, since C string functions would stop at the first zero.
const char AD_OBJECT_SID[] = "objectSid";
// This attribute can hold several SIDs from earlier domains. Access checks on Windows resources
// take them into account along with objectSid, so a comparison with the current SID alone can miss
// a match.
const char AD_SID_HISTORY[] = "sIDHistory";
const char AD_OBJECT_CATEGORY[] = "objectCategory";
const char AD_USER_PRINCIPAL_NAME[] = "userPrincipalName";
// The name is unique within one domain, not across a forest, so it needs a domain beside it when
// several domains are searched. Computer accounts conventionally end in a dollar sign.
// AD_GROUPNAME repeats this text for groups.
const char AD_USERNAME[] = "sAMAccountName";
// The value is a signed 32-bit set of flags whose top bit marks a security group. A global
// security group combines 0x80000000 and 2 and so reads as -2147483646; parsing it as an unsigned
// number needs care.
const char AD_GROUP_TYPE[] = "groupType";
// The value counts 100-nanosecond intervals since 1 January 1601 UTC. Both 0 and the largest
// signed 64-bit value mean that the account never expires, so these two must be tested before
// comparing with the current time.
const char AD_USER_EXPIRE[] = "accountExpires";
// A value of 0 means that the user must change the password at the next logon. Treating it as a
// date would yield the year 1601.
const char AD_PWCHG_LAST[] = "pwdLastSet";
const char AD_USER_WORKSTATIONS[] = "userWorkstations";
const char AD_OS_NAME[] = "operatingSystem";
const char AD_OS_VERSION[] = "operatingSystemVersion";
const char AD_OS_SERVICEPACK[] = "operatingSystemServicePack";
const char AD_LOCAL_POLICY[] = "localPolicyFlags";
// This is just the last part of the group's SID, not a Unix gid. With 513 in a domain whose SID is
// S-1-5-21-1-2-3, the group is S-1-5-21-1-2-3-513.
const char AD_PRIMARY_GID[] = "primaryGroupID";
// The server computes this value on request, so it must be asked for by name and cannot be used in
// a search filter. It matches primaryGroupID on the member accounts.
const char AD_PRIMARY_GROUP_TOKEN[] = "primaryGroupToken";
// The number is local to one domain controller. It is comparable with uSNChanged values from that
// same server, but not with a number read from another one.
const char AD_HIGHEST_USN[] = "highestCommittedUSN";
const char AD_ROOT_NAMING_CTX[] = "rootDomainNamingContext";
// Two cases make this list incomplete: members through the primary group are absent, and large
// groups are returned in slices. A slice carries an attribute name such as member;range=0-1499, so
// an exact comparison with this text misses it.
const char AD_GROUP_MEMBERS[] = "member";
const char AD_SERVER_PRINCIPAL_NAME[] = "servicePrincipalName";
const char AD_DESCRIPTION[] = "description";
// This attribute holds the SID of the other domain on a trust object. It is not interchangeable
// with objectSid, which identifies the security principal itself.
const char AD_SID[] = "securityIdentifier";
// The server constructs this number. Kerberos services compare it with the version in their
// keytab, so an entry kept from before a password change carries a lower number.
const char AD_KEY_VERSION_NUMBER[] = "msDS-KeyVersionNumber";
// The value is a bit mask and can be missing, which is not the same as listing no types: the
// domain controller then applies its own default.
const char AD_SUPPORTED_ENCTYPES[] = "msDS-SupportedEncryptionTypes";
const char AD_KEYWORDS[] = "keywords";
const char AD_MANAGED_BY[] = "managedBy";
const char AD_MANAGED_OBJECTS[] = "managedObjects";
const char AD_CANONICAL_NAME[] = "canonicalName";
const char AD_DISTINGUISHED_NAME[] = "distinguishedName";
// This is read from the root entry of a server, not from a domain object. It gives the domain of
// the server being asked, whereas rootDomainNamingContext gives the forest root; in a child domain
// the two differ.
const char AD_DEFAULT_NAMING_CTX[] = "defaultNamingContext";
const char AD_LDAP_SERVICE_NAME[] = "ldapServiceName";
const char AD_FLAGS[] = "flags";
const char AD_DNS_NAME[] = "dNSHostName";
// In Active Directory this is the Windows home path. The Unix home directory is in
// unixHomeDirectory, so the two must not be exchanged.
const char AD_HOME_DIRECTORY[] = "homeDirectory";
const char AD_HOME_DRIVE[] = "homeDrive";
const char AD_TRUST_ATTRIBUTES[] = "trustAttributes";
// The direction is a two-bit value: 1 is inbound, 2 is outbound and 3 is both. Testing for
// equality with 2 would leave out two-way trusts, so test the bit.
const char AD_TRUST_DIRECTION[] = "trustDirection";
const char AD_TRUST_TYPE[] = "trustType";
const char AD_FLAT_NAME[] = "flatName";
// This and nETBIOSName are found together on the cross-reference objects of the configuration
// partition, which tie a domain's distinguished name to its short name.
const char AD_NC_NAME[] = "nCName";
const char AD_NETBIOS_NAME[] = "nETBIOSName";
const char AD_POSTAL_ADDRESS[] = "postalAddress";
// The value is a set of flags. An ordinary user account has 512 and a disabled one 512 + 2 = 514,
// so the disabled state is found by testing the bit 2 and not by comparing the number as a whole.
const char AD_USER_ACCNT_CONTROL[] = "userAccountControl";
const char AD_DISPLAY_NAME[] = "displayName";
const char AD_NAME[] = "name";
const char AD_GIVEN_NAME[] = "givenName";
const char AD_SN[] = "sn";
const char AD_CN[] = "cn";
const char AD_OU[] = "ou";
// The list is the reverse side of member and holds direct groups. Neither the primary group nor
// groups reached through nesting appear in it.
const char AD_MEMBEROF[] = "memberOf";
// This time is kept per domain controller and is not replicated. The latest logon is the largest
// value found across the servers, not the one on whichever server answers.
const char AD_LAST_LOGON[] = "lastLogon";
const char AD_LOGON_COUNT[] = "logonCount";
// A value of 0 means not locked. A nonzero time can remain after the lockout has run out, so it
// has to be combined with the lockout duration before calling the account locked.
const char AD_LOCKOUT_TIME[] = "lockoutTime";
// The value is 21 bytes, one bit for each hour of the week: 21 * 8 = 168 = 7 * 24. The hours are
// in UTC, so a check in local time must shift them, possibly into the neighbouring day.
const char AD_LOGON_HOURS[] = "logonHours";
const char AD_BADPW_TIME[] = "badPasswordTime";
// The count is kept separately on each domain controller and is not replicated, so two servers can
// report different numbers for one user.
const char AD_BADPW_COUNT[] = "badPwdCount";
const char AD_WHEN_CREATED[] = "whenCreated";
const char AD_WHEN_CHANGED[] = "whenChanged";
const char AD_USN_CREATED[] = "uSNCreated";
// This number is assigned by the server that stores the copy, so the same change has different
// numbers on different controllers. A saved value is meaningful just with the server it came from.
const char AD_USN_CHANGED[] = "uSNChanged";
const char AD_MODIFY_TIME[] = "modifyTimeStamp";
// The server computes this set when asked, nested groups included, and returns binary SIDs. It
// requires a base search on the one object, so it cannot be fetched for many users in a single
// subtree search.
const char AD_TOKEN_GROUPS[] = "tokenGroups";
const char AD_TOKEN_GROUPS_GAU[] = "tokenGroupsGlobalAndUniversal";
// Additional suffixes are stored on the partitions container of the forest and not on users, so
// reading them is a search of the configuration partition.
const char AD_ALT_UPN[] = "uPNSuffixes";
// The value is the distinguished name of the password settings that apply to the user. It is
// missing when no such object applies, and the domain's own policy then counts.
const char AD_RESULTANT_PSO[] = "msDS-ResultantPSO";
// The server computes this expiry time with the applicable policy included. The largest signed
// 64-bit value stands for no expiry and has to be handled ahead of any date arithmetic.
const char AD_PASSWORD_EXPIRY[] = "msDS-UserPasswordExpiryTimeComputed";
// Ages here are negative counts of 100-nanosecond intervals. One day is -864000000000, so the sign
// must be dropped before dividing by 10000000 to get seconds.
const char AD_PSO_MAX_PW_AGE[] = "msDS-MaximumPasswordAge";
const char AD_PSO_MIN_PW_AGE[] = "msDS-MinimumPasswordAge";
// A threshold of 0 means that accounts are never locked out, so it is not a limit that has already
// been reached.
const char AD_PSO_BADCOUNT[] = "msDS-LockoutThreshold";
const char AD_PSO_DURATION[] = "msDS-LockoutDuration";
// Here uid is the login name, as in RFC 2307, and the number is in uidNumber below. The
// identifiers AD_R2_USERNAME and AD_R2_UID give the meaning; the attribute name by itself
// misleads.
const char AD_R2_USERNAME[] = "uid";
const char AD_R2_UID[] = "uidNumber";
const char AD_R2_GID[] = "gidNumber";
const char AD_R2_SHELL[] = "loginShell";
// RFC 2307 calls this homeDirectory, a name that Active Directory already uses for the Windows
// home path. The Unix path is therefore under a different name here.
const char AD_R2_HOMEDIR[] = "unixHomeDirectory";
// The values are login names, while member holds distinguished names. Merging the two lists needs
// a lookup to translate one form into the other.
const char AD_R2_GROUP_MEMBERS[] = "memberUid";
const char AD_R2_PASSWORD[] = "unixUserPassword";
const char AD_R2_GECOS[] = "gecos";
const char AD_ALT_PWSYNC_PWHASH[] = "altSecurityIdentities";
// A read of the full descriptor includes the audit part, which ordinary accounts may not see, and
// the server then leaves the attribute out. A request normally carries a control that limits which
// parts are returned.
const char AD_NT_SECDESC[] = "nTSecurityDescriptor";
const char AD_MAIL[] = "mail";
const char AD_DEPARTMENT[] = "department";
const char AD_MOBILE[] = "mobile";
const char AD_TITLE[] = "title";
const char AD_TELEPHONE_NUMBER[] = "telephoneNumber";
const char AD_ADM_DESCRIPTION[] = "adminDescription";
const char AD_WBEM_PATH[] = "wbemPath";
const char AD_WWW_HOME_PAGE[] = "wWWHomePage";

// Services for UNIX attribute names
const char SFU_USERNAME[] = "msSFU30Name";
// The SFU names carry the same kind of data as uidNumber and its neighbours under different
// attributes. A search must use the set that matches the schema in use, because a filter on the
// other set finds nothing.
const char SFU_UID[] = "msSFU30UidNumber";
const char SFU_GID[] = "msSFU30GidNumber";
const char SFU_SHELL[] = "msSFU30LoginShell";
const char SFU_GECOS[] = "msSFU30Gecos";
const char SFU_HOMEDIR[] = "msSFU30HomeDirectory";
const char SFU_PASSWORD[] = "msSFU30Password";
const char SFU_DOMAIN[] = "msSFU30NisDomain";
// This attribute holds distinguished names, unlike memberUid, which holds login names.
const char SFU_GROUP_MEMBERS[] = "msSFU30PosixMember";

// object categories
const char AD_GROUP_CATEGORY[] = "Group";
// Users have the category Person, and so do contacts. A search for accounts has to test the class
// user as well, or contacts come back with them.
const char AD_USER_CATEGORY[] = "Person";
// Computers have a category of their own although their class derives from user, so the category
// is what separates them from people in a search.
const char AD_COMPUTER_CATEGORY[] = "Computer";
const char AD_CONTAINER_CATEGORY[] = "Container";
const char AD_ORGUNIT_CATEGORY[] = "Organizational-Unit";
const char AD_SCP_CATEGORY[] = "Service-Connection-Point";
// AD_CLSSTORE_CATEGORY further down has the same text. Both have to be changed together.
const char AD_CLASS_STORE_CATEGORY[] = "Class-Store";
const char AD_FSP_CATEGORY[] = "Foreign-Security-Principal";
const char AD_TRUSTED_DN_CATEGORY[] = "Trusted-Domain";
const char AD_DOMAIN_DNS_CATEGORY[] = "Domain-DNS";
const char AD_NETGROUP_CATEGORY[] = "NisNetgroup";
// Some of these names begin with a capital where the schema class does not, as with ipProtocol.
// Directory servers ignore case here, but a plain strcmp against a class name would fail.
const char AD_PROTOCOL_CATEGORY[] = "IpProtocol";
const char AD_RPC_CATEGORY[] = "oncRpc";
const char AD_HOST_CATEGORY[] = "ipHost";
const char AD_ETHER_CATEGORY[] = "ieee802Device";
const char AD_NET_CATEGORY[] = "ipNetwork";
const char AD_PASSWORD_SETTING_CATEGORY[] = "ms-DS-Password-Settings";
const char AD_SHADOW_CATEGORY[] = "ShadowAccount";
const char AD_POSIX_USER_CATEGORY[] = "PosixAccount";
const char AD_POSIX_GROUP_CATEGORY[] = "PosixGroup";
const char AD_LOCAL_USER_CATEGORY[] = "LocalUser";
const char AD_LOCAL_GROUP_CATEGORY[] = "LocalGroup";
const char AD_ALIAS_CATEGORY[] = "nisMailAlias";
const char AD_SERVICE_CATEGORY[] = "ipService";
const char AD_AUUSER_CATEGORY[] = "SolarisAuditUser";
const char AD_PROF_ATTR_CATEGORY[] = "SolarisProfAttr";
const char AD_EXEC_ATTR_CATEGORY[] = "SolarisExecAttr";
const char AD_AUTH_ATTR_CATEGORY[] = "SolarisAuthAttr";
const char AD_USER_ATTR_CATEGORY[] = "SolarisUserAttr";
const char AD_BOOTPARAMS_CATEGORY[] = "BootableDevice";
const char AD_PRINTER_CATEGORY[] = "sunPrinter";
const char AD_PROJECT_CATEGORY[] = "SolarisProject";
const char AD_NETMASK_CATEGORY[] = "IpNetmask";
const char AD_AUTOMOUNT_CATEGORY[] = "automount";
const char AD_AUTO_MAP_CATEGORY[] = "automountMap";
const char AD_CLSSTORE_CATEGORY[] = "Class-Store";
// This is the middle part of a full category name. Put together, a user's category is
// CN=Person,CN=Schema,CN=Configuration followed by the forest root, for example DC=example,DC=com;
// the child domain's own name would be wrong there.
const char AD_CATEGORY_SCHEMA[] = "CN=Schema,CN=Configuration";

// object classes
const char AD_OC_TOP[] = "top";
const char AD_OC_PERSON[] = "person";
const char AD_OC_ORG_PERSON[] = "organizationalPerson";
const char AD_OC_USER[] = "user";
// An object lists its class along with the parent classes, so a computer carries top, person,
// organizationalPerson, user and computer. A filter on user alone therefore returns computers too.
const char AD_OC_COMPUTER[] = "computer";

// GUID texts
const char AD_GUID_COMPUTERS_CONTAINER[] = "aa312825768811d1aded00c04fd8d5cd";
// Administrators can redirect the default containers for new users and computers. The identifier
// is resolved through the domain's well-known objects, which finds the current place where a fixed
// CN=Users would not.
const char AD_GUID_USERS_CONTAINER[] = "a9d1ca15768811d1aded00c04fd8d5cd";
const char AD_GUID_DOMAIN_CONTROLLERS_CONTAINER[] = "a361b2ffffd211d1aa4b00c04fd7d83a";
const char AD_GUID_SYSTEM_CONTAINER[] = "ab1d30f3768811d1aded00c04fd8d5cd";
const char AD_GUID_SD_APPLY_GROUP_POLICY[] = "8ffdacedb3ffd111b41d00a0c968f939";
const char AD_GUID_SD_SCP_KEYWORDS[] = "937996bfe60dd011a28500aa003049e2";
// This identifier is written with dashes, 36 characters long, while its neighbours have 32
// hexadecimal digits without them. Bring both sides to one form before comparing; the texts are
// not interchangeable as they stand.
const char AD_GUID_RESET_PASSWORD[] = "00299570-246d-11d0-a768-00aa006e0529";
const char AD_GUID_OSVERSION[] = "2689973e018cd011afda00c04fd930c9";
const char AD_GUID_OSSERVICEPACK[] = "2789973e018cd011afda00c04fd930c9";
const char AD_GUID_OSHOTFIX[] = "3c1b95bd969cd011afdd00c04fd930c9";
const char AD_GUID_OS[] = "2589973e018cd011afda00c04fd930c9";
const char AD_GUID_UAC[] = "687a96bfe60dd011a28500aa003049e2";
const char AD_GUID_SPN[] = "8847a6f30653d111a9c50000f80367c1";
const char AD_GUID_DNS_HOSTNAME[] = "4795e372187bd111adef00c04fd8d5cd";
const char AD_GUID_DISPLAYNAME[] = "537996bfe60dd011a28500aa003049e2";
const char AD_GUID_MANAGEDBY[] = "20c19602da40d111a9c00000f80367c1";
// Enroll and autoenroll are separate extended rights on a certificate template, each with its own
// identifier. Finding one in an access list does not imply the other.
const char AD_GUID_AUTOENROLL_ALLOW[] = "a05b8cc2-17bc-4802-a710-e7c15ab866a2";
const char AD_GUID_ENROLL_ALLOW[] = "0e10c968-78fb-11d2-90d4-00c04f79dc55";

// RPC interface UUIDs
const char AD_GUID_I_NETLOGON[] = "12345678-1234-abcd-ef00-01234567cffb";
// This UUID and the SAMR one below differ just in the final digit, b against c. Compare the whole
// text and copy it with care, because the wrong one addresses a different RPC interface.
const char AD_GUID_I_LSARPC[] = "12345778-1234-abcd-ef00-0123456789ab";
const char AD_GUID_I_DSSETUP[] = "3919286a-b10c-11d0-9ba8-00c04fd92ef5";
const char AD_GUID_I_SAMR[] = "12345778-1234-abcd-ef00-0123456789ac";
const char AD_GUID_I_DRSUAPI[] = "e3514235-4b06-11d1-ab04-00c04fc2dcd2";
const char AD_GUID_I_EPMP[] = "e1af8308-5d1f-11c9-91a4-08002b14a0fa";
const char AD_GUID_I_CERT_PASSAGE[] = "91ae6020-9e3c-11cf-8d7c-00aa00c091be";

// authorization-store names
const char AZ_ROLE_OPS[] = "msDS-OperationsForAzRole";
// The authorization-store names mix classes and attributes: constants ending in CLASS are object
// classes for a filter on objectClass, and the others name attributes to read.
const char AZ_ROLE_CLASS[] = "msDS-AzRole";
const char AZ_ROLE_MEMBERS[] = "msDS-MembersForAzRole";
const char AZ_ROLE_TASKS[] = "msDS-TasksForAzRole";
const char AZ_APP_CLASS[] = "msDS-AzApplication";
// Groups of this kind are defined by an LDAP query instead of a member list, so membership has to
// be found by evaluating the query against the user.
const char AZ_APP_GROUP_QUERY[] = "msDS-AzLDAPQuery";
// Non-members are exclusions: in Authorization Manager an entry here takes a user out of the group
// even when the member list includes them.
const char AZ_APP_GROUP_NON_MEMBERS[] = "msDS-NonMembers";
const char AZ_APP_DATA[] = "msDS-AzApplicationData";
const char AZ_APP_NAME[] = "msDS-AzApplicationName";
const char AZ_OP_CLASS[] = "msDS-AzOperation";
const char AZ_OP_ID[] = "msDS-AzOperationID";
const char AZ_SCOPE_CLASS[] = "msDS-AzScope";
const char AZ_SCOPE_NAME[] = "msDS-AzScopeName";
const char AZ_STORE_CLASS[] = "msDS-AzStore";
const char AZ_TASK_CLASS[] = "msDS-AzTask";
// Role definitions are stored as tasks, and this boolean attribute tells them from ordinary tasks.
// The class msDS-AzTask alone does not separate the two.
const char AZ_TASK_IS_ROLE[] = "msDS-AzTaskIsRoleDefinition";
const char AZ_TASK_OPS[] = "msDS-OperationsForAzTask";
// BL marks the back link of the attribute above. The server maintains it, so changes are made
// through the forward attribute on the task.
const char AZ_TASK_OPS_BL[] = "msDS-OperationsForAzTaskBL";
const char AZ_TASK_TASKS[] = "msDS-TasksForAzTask";
const char AZ_ADMIN_MANAGER_CLASS[] = "msDS-AzAdminManager";

// NIS-map object version tags
const char AUTOMOUNT_MAP_VERSION[] = "$VexaAutomountMapVersion1";
// The dollar sign and the final 1 are part of the tag. A changed tag no longer equals the one on
// objects already stored, so existing objects would stop being recognised by a plain comparison.
const char NETGROUP_VERSION[] = "$VexaNetgroupVersion1";
const char PROTOCOL_VERSION[] = "$VexaProtocolVersion1";
const char RPC_VERSION[] = "$VexaRpcVersion1";
const char HOST_VERSION[] = "$VexaHostVersion1";
const char ETHER_VERSION[] = "$VexaEtherVersion1";
const char NET_VERSION[] = "$VexaNetVersion1";
const char NETMASK_VERSION[] = "$VexaNetmaskVersion1";
const char ALIAS_VERSION[] = "$VexaAliasVersion1";
const char SERVICE_VERSION[] = "$VexaServiceVersion1";
const char AUUSER_VERSION[] = "$VexaAuUserVersion1";
const char PROFATTR_VERSION[] = "$VexaProfAttrVersion1";
const char EXECATTR_VERSION[] = "$VexaExecAttrVersion1";
const char AUTHATTR_VERSION[] = "$VexaAuthAttrVersion1";
const char USERATTR_VERSION[] = "$VexaUserAttrVersion1";
const char BOOTPARAMS_VERSION[] = "$VexaBootparamsVersion1";
const char PRINTER_VERSION[] = "$VexaPrinterVersion1";
const char PROJECT_VERSION[] = "$VexaProjectVersion1";
// Two similar tags exist, Automount here and AutomountMap at the head of the list. They are
// different strings, and neither can stand in for the other.
const char AUTOMOUNT_VERSION[] = "$VexaAutomountVersion1";
const char AUTOMASTER_VERSION[] = "$VexaAutomasterVersion1";

// NIS-map object version GUIDs
const char NETGROUP_VERSION_GUID[] = "{408ee104-1864-41fa-b346-19fed4092e68}";
// The braces belong to the text, unlike in the GUID constants above, so they must be present on
// both sides of a string comparison. From netgroup to automaster these follow the order of the
// version tags.
const char PROTOCOL_VERSION_GUID[] = "{42d9118f-ed09-4a6a-b2df-083c40b73cfd}";
const char RPC_VERSION_GUID[] = "{c059d63d-b957-4935-a220-d4ce9e79e6a7}";
const char HOST_VERSION_GUID[] = "{af2f3b64-5ff3-4931-9190-e6ce928b9cdd}";
const char ETHER_VERSION_GUID[] = "{635bb5e7-39de-4bf2-92ff-90b1a85304eb}";
const char NET_VERSION_GUID[] = "{e5b7cb74-143d-44c2-bee4-b39d17dd099d}";
const char NETMASK_VERSION_GUID[] = "{c865eebd-8b3f-4de1-8796-1fe5422b3d14}";
const char ALIAS_VERSION_GUID[] = "{6824242b-211c-4959-92a5-23fee686d70d}";
const char SERVICE_VERSION_GUID[] = "{f03daee9-a088-4e34-bf63-177eecfcf79f}";
const char AUUSER_VERSION_GUID[] = "{9ad28dfc-21d1-44a5-b971-686e6ef63e17}";
const char PROFATTR_VERSION_GUID[] = "{11df4bb2-9d59-4636-94ab-d59fb4cb5f25}";
const char EXECATTR_VERSION_GUID[] = "{53ddd384-2739-415b-9c80-8579b0e7f5cd}";
const char AUTHATTR_VERSION_GUID[] = "{b807c0dc-953c-4fe9-a1cd-24e9a6e80f02}";
const char USERATTR_VERSION_GUID[] = "{f0036a76-6cf5-4d97-a311-c00f8b2db859}";
const char BOOTPARAMS_VERSION_GUID[] = "{0a1ff44d-9c71-4eb1-b215-9656ebf89849}";
const char PRINTER_VERSION_GUID[] = "{1817b442-b43c-4e0c-a14d-ccdecf1e4a7d}";
const char PROJECT_VERSION_GUID[] = "{72624fb8-085e-4daa-8824-1a70c2b7918a}";
const char AUTOMOUNT_VERSION_GUID[] = "{e3a95da0-00c7-4fd2-ae93-258f9d1db637}";
const char AUTOMASTER_VERSION_GUID[] = "{1a3597b2-a656-4326-a754-7a812eb8c132}";
// The generic identifier has no matching tag in the version list, and the AutomountMap tag has no
// identifier here. Code that pairs the two lists by position would therefore go wrong at the ends.
const char GENERIC_VERSION_GUID[] = "{663f6d9b-6791-4508-9a83-99a9f415ac5c}";

// AIX attribute names
const char ADMIN_ATTR[] = "aix.admin";
// The names in this block are in the same order as the internal ones from VEXA_ADMIN to
// VEXA_UMINCL. A new AIX attribute needs an entry in both places if it is to be stored as well as
// named.
const char ADMGROUPS_ATTR[] = "aix.admgroups";
const char AUDITCLASSES_ATTR[] = "aix.auditclasses";
const char DAEMON_ATTR[] = "aix.daemon";
// The external name is aix.login, while the internal one is _Loginchk. The next two, for rlogin
// and su, differ in the same way.
const char LOGINCHK_ATTR[] = "aix.login";
const char RLOGINCHK_ATTR[] = "aix.rlogin";
const char SUCHK_ATTR[] = "aix.su";
// In AIX an entry of this list that starts with an exclamation mark excludes that group, so the
// mark has to survive parsing and must not be taken as part of the group name.
const char SUGROUPS_ATTR[] = "aix.sugroups";
const char TPATH_ATTR[] = "aix.tpath";
const char TTY_ATTR[] = "aix.ttys";
// AIX counts file size limits in 512-byte blocks, and -1 stands for no limit. A limit of 2048 is
// therefore 2048 * 512 = 1048576 bytes, or 1 MiB.
const char UFSIZE_ATTR[] = "aix.fsize";
const char UCORE_ATTR[] = "aix.core";
// AIX gives this limit in seconds of processor time, not in blocks like the file size, so one
// conversion cannot serve the whole group of limits.
const char UCPU_ATTR[] = "aix.cpu";
const char UDATA_ATTR[] = "aix.data";
const char URSS_ATTR[] = "aix.rss";
const char USTACK_ATTR[] = "aix.stack";
const char UNOFILES_ATTR[] = "aix.nofiles";
// A umask is by custom written in octal: 022 is decimal 18. Reading it as a decimal number would
// mask the wrong permission bits.
const char UMASK_ATTR[] = "aix.umask";
const char CAPABILITIES_ATTR[] = "aix.capabilities";
const char ROLES_ATTR[] = "aix.roles";
const char DFLT_ROLES_ATTR[] = "aix.default_roles";
// The hard limit is the ceiling up to which a process may raise its own soft limit, so a soft
// value above it is not a usable combination.
const char UFSIZE_HARD_ATTR[] = "aix.fsize_hard";
const char UCORE_HARD_ATTR[] = "aix.core_hard";
const char UCPU_HARD_ATTR[] = "aix.cpu_hard";
const char UDATA_HARD_ATTR[] = "aix.data_hard";
const char URSS_HARD_ATTR[] = "aix.rss_hard";
const char USTACK_HARD_ATTR[] = "aix.stack_hard";
const char UNOFILES_HARD_ATTR[] = "aix.nofiles_hard";
const char ULIMIT_ATTR[] = "aix.limits";
const char UTHREADS_ATTR[] = "aix.threads";
const char UNPROC_ATTR[] = "aix.nproc";
const char UTHREADS_HARD_ATTR[] = "aix.threads_hard";
const char UNPROC_HARD_ATTR[] = "aix.nproc_hard";
const char USL_ATTR[] = "aix.sl";
const char UDEFSL_ATTR[] = "aix.defsl";
const char UEFFSL_ATTR[] = "aix.effsl";
const char UMAXSL_ATTR[] = "aix.maxsl";
const char UMINSL_ATTR[] = "aix.minsl";
const char UTL_ATTR[] = "aix.tl";
const char UDEFTL_ATTR[] = "aix.deftl";
const char UEFFTL_ATTR[] = "aix.efftl";
const char UMAXTL_ATTR[] = "aix.maxtl";
const char UMINTL_ATTR[] = "aix.mintl";
const char UMAXCL_ATTR[] = "aix.maxcl";
const char UMINCL_ATTR[] = "aix.mincl";

// markers, prefixes and other values
const char MAIN_RUN_QUEUE[] = "daemon";
// This lower-case group is a different string from AD_GROUP_CATEGORY, Group. Comparisons that
// respect case must use the constant that matches the source of the value.
const char DS_GROUP_OBJ[] = "group";
// The text equals AD_OC_USER, but the constants are separate arrays. Equality has to be tested on
// the characters, not on the pointers.
const char DS_USER_OBJ[] = "user";
const char EMPTY_STRING[] = "";
// In an LDAP filter an unescaped asterisk is a wildcard, and alone it tests that the attribute is
// present. A literal asterisk has to be written as \2a.
const char AD_ANY[] = "*";
// The colon is part of the prefix, so the principal name starts at offset 9. The directory ignores
// case in such a prefix, but a case-sensitive comparison in code does not.
const char AD_MIT_USER[] = "kerberos:";
const char GP_SAMACCOUNTTYPE[] = "sAMAccountType";
// The negative and marker texts are single name components without a trailing comma. Appending a
// parent name requires adding the comma, in contrast to PRIVATE_GROUP_CN below.
const char VEXA_CN_NONEXIST[] = "CN=TARVOLIN NEGATIVE RESPONSE";
const char VEXA_CN_MARKER[] = "CN=TARVOLIN MARKER";
const char VEXA_LOCAL_ACCT_MARKER[] = "CN=TARVOLIN LOCAL ACCOUNT";
// Unlike the markers above, this text has no CN= and is not a distinguished name component, so
// code that parses names cannot treat it as one.
const char VEXA_SEARCH_MARKER[] = "SearchMark";
const char VEXA_CN_FOREIGN_USER[] = "CN=Foreign User,CN=One Way Trust";
const char VEXA_FOREIGN_SERVER[] = "foreignServer:";
// The trailing comma is included, so the parent's distinguished name is appended directly: with
// DC=example,DC=com the result is CN=AutoPrivateGroup,DC=example,DC=com. It also keeps a prefix
// test from matching a longer common name.
const char PRIVATE_GROUP_CN[] = "CN=AutoPrivateGroup,";
// In LDAP this reserved value in the attribute list asks for no attributes, so just the names of
// the matching entries come back. An empty attribute list means the opposite, all user attributes.
const char AD_DN_ONLY[] = "1.1";
// Every entry has an object class, so this presence test matches whatever the search base and
// scope reach. The scope is then the sole limit on the result; a base search returns the one
// object.
const char AD_ALL_OBJECTS[] = "(objectclass=*)";
// This prefix and UPN_PREFIX are both six characters long, so the name begins at offset 6 for
// either. In ~:SAM:alice the remainder is alice.
const char SAM_PREFIX[] = "~:SAM:";
const char UPN_PREFIX[] = "~:UPN:";
const char ALTGUID_ATTR[] = "altGuid";
// The final asterisk is part of the constant, so as a filter value it matches anything that begins
// with the text before it. Escaping the string as a literal would lose that.
const char QOB_PRIMARYGROUP_PRIORITY[] = "provisioning_primarygroup_priority*";
// The text is the same as AD_GROUP_MEMBERS, but the identifier refers to local groups. Keeping two
// constants lets either change without affecting the other.
const char LOCAL_GROUP_MEMBERS[] = "member";

// copies of other constants
const char VEXA_USERNAME[] = "_UnixName";  // = VEXA_UNIXNAME
// The chain is written out as text and not as references: VEXA_UNIXNAME, VEXA_USERNAME and this
// constant are three arrays. One name for users and groups means the object's type has to be known
// from elsewhere.
const char VEXA_GROUPNAME[] = "_UnixName";  // = VEXA_USERNAME
// Services for UNIX uses one name attribute for users and groups, so a search for a group by this
// name also has to restrict the object category.
const char SFU_GROUPNAME[] = "msSFU30Name";  // = SFU_USERNAME
// Accounts and groups share one sAMAccountName space within a domain, so a lookup by name can find
// either kind and the result's type has to be checked.
const char AD_GROUPNAME[] = "sAMAccountName";  // = AD_USERNAME
// The copy is not tied to AD_SCP_CATEGORY by the compiler. A change there has to be repeated here,
// or extension objects would be looked up under a different category.
const char VEXA_EXT_CATEGORY[] = "Service-Connection-Point";  // = AD_SCP_CATEGORY
