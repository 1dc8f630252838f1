#pragma once
// The cloud storage engines of this platform: the Azure Blob REST API
// (Shared Key or SAS) and the S3 REST API (Signature Version 4), over
// cpprestsdk and OpenSSL.
//
// Settings read (all texts; passed through AddSetting):
//  Azure: "StorageConnectionString" (DefaultEndpointsProtocol, AccountName,
//         AccountKey, BlobEndpoint, EndpointSuffix, SharedAccessSignature),
//         else "AccountName" and "AccountKey"; the connection string wins.
//  AWS:   "AccessKey", "SecretKey", "ServiceURL" (host or URL; default the
//         AWS endpoint of the region), "ForcePathStyle" and "UseHttp"
//         ("true" or "1"), "Region" (default "us-east-1").
//
// A blob opened for download is read in ranged requests; one opened for
// upload is created (empty, keeping the metadata it had) when opened, kept
// in memory while written and stored whole, with its metadata, by
// FlushBlob and CloseBlob. A missing container is created on upload.
// Key Vault encryption answers "not available on this platform".
// Credentials never appear in error texts.

// Registers both engines with the engine registry (done when toolbox loads).
void RegisterRestCloudEngines();
