# Our own services. While a setting is empty, that service sends nothing and says that it is not configured.
set(CORVANTINE_SYNC_SERVER "" CACHE STRING "Base URL of the sync API")
set(CORVANTINE_CLOUD_SERVER "" CACHE STRING "Base URL of the server that takes the cloud status")
set(CORVANTINE_UPDATE_SERVER "" CACHE STRING "Base URL of the server that has the update feed")
set(CORVANTINE_UPDATE_PUBLIC_KEY "" CACHE STRING "The Ed25519 key that signs the update feed, in Base64")
