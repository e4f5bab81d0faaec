// The settings' value types of the Advantage components: the kinds of server a connection may
// reach, its compression option, and the table types.
#pragma once

#include <QFlags>

enum TAdsServerType : unsigned {
    stADS_REMOTE = 1, // a database server reached over the network
    stADS_LOCAL = 2,  // the local server: the table store in this process
    stADS_AIS = 4,    // the Internet server
};
Q_DECLARE_FLAGS(TAdsServerTypes, TAdsServerType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAdsServerTypes)

// Compression applies to a remote server's traffic only; the local server has none, so no
// setting sends an option to it.
enum class TAdsCompressionTypes {
    ccAdsCompressionNotSet,
    ccAdsCompressInternet,
    ccAdsCompressAlways,
    ccAdsCompressNever
};
using enum TAdsCompressionTypes;

// The store keeps ADT tables only; a table of another type is refused when it opens.
enum class TAdsTableTypes { ttAdsADT, ttAdsCDX, ttAdsVFP };
using enum TAdsTableTypes;
